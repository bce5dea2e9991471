#pragma once
// A mapping record of the bank-slip service: which data-row column supplies a
// JSON field of the service's documents, and how the value is written in JSON.

#include <QString>

namespace vx::services {

// How the value of a field is written in JSON (ordinal order as declared).
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)),
          FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon) {}
    virtual ~TDeDadosParaJSON() = default;
    TDeDadosParaJSON(const TDeDadosParaJSON&) = delete;
    TDeDadosParaJSON& operator=(const TDeDadosParaJSON&) = delete;

    // The data-row column that supplies the value; may be empty.
    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    // The JSON key of the field in the service's document; may be empty.
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }

    // Each setter only stores the new value.
    void setNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }
    void setNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }
    void setTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

const char* toString(TJSONTipoCampo kind);

}  // namespace vx::services
