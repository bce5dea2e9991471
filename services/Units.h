#pragma once
// The module's service units, one accessor each; each unit object lives from its
// first use to the end of the process, and its start counter guards its work.

#include "services/ServiceUnit.h"

namespace vx::services::units {

ServiceUnit& WS_CEP();
ServiceUnit& WSIntegracaoRavex();
ServiceUnit& WSIntegracaoSafeTrace();
ServiceUnit& WSCargas();
ServiceUnit& WSNFe();
ServiceUnit& WSCTe();
ServiceUnit& WSMDFe();
ServiceUnit& InvoiceCareServices1();
ServiceUnit& WS_MDE();
ServiceUnit& U_RoterizacaoVisilogWS();
ServiceUnit& ApisulLog();
ServiceUnit& WS_PamCard();
ServiceUnit& U_MapeamentoDadosPlugBoleto();
ServiceUnit& U_AverbacaoSeguroATM();

}  // namespace vx::services::units
