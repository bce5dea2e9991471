/*
 * Gives each JSON field kind the text of its enumerator's name.
 */
#include "services/UDeDadosParaJSON.h"

namespace vx::services {

const char* toString(TJSONTipoCampo kind) {
    switch (kind) {
        case TJSONTipoCampo::tpString: return "tpString";
        case TJSONTipoCampo::tpNumeric: return "tpNumeric";
        case TJSONTipoCampo::tpInteger: return "tpInteger";
        case TJSONTipoCampo::tpBoolean: return "tpBoolean";
        case TJSONTipoCampo::tpDate: return "tpDate";
        case TJSONTipoCampo::tpDateTime: return "tpDateTime";
        case TJSONTipoCampo::tpMoney: return "tpMoney";
    }
    // Reached only for a value outside the seven enumerators, such as one cast from an
    // out-of-range integer, and then the result is an empty string.
    return "";
}

}  // namespace vx::services
