#pragma once
// The statements of the host's freight-bill screen.

#include <QStringList>

namespace vx::host {

// The bills of one company, situation set and issue period, with their
// parties, cargo, invoices, carrier, driver and vehicle; parameters
// Pendentes, Impressos, Cancelados, Empresa, Data_Inicial, Data_Final.
QStringList freightListQuery();
// One rural property; parameter Propriedade.
QStringList ruralPropertyQuery();

}  // namespace vx::host
