#pragma once
// Routines the screens and entry points share. Each one that touches the
// database creates its own short-lived query on "Data_Base" and frees it.

#include "platform/db/Query.h"
#include "platform/db/Variant.h"
#include "platform/ui/ToolBar.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace vx::data {

// A query on the module's alias (or another), freed by its owner.
std::unique_ptr<vx::db::Query> newQuery(const QStringList& lines, const QString& alias = QStringLiteral("Data_Base"));

QString GetNomeEmpresa(double codigoEmpresa);
std::unique_ptr<QImage> GetLogotipoEmpresa();
int GetEmpresa();
double ProximoSequencial(const QString& sequence);
vx::db::DateTime GetDataServidor();
bool RegistroAlterado(vx::db::Query* dataSet);
void ReorganizaToolBar(vx::ui::ToolBar* toolBar);

// The server's message for a raw failure text (the one the error dialog
// shows); the raw text itself when the server cannot be asked.
QString MensagemErroServidor(const QString& raw);

}  // namespace vx::data
