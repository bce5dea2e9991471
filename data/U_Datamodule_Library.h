#pragma once
// The shared data module: the module's one database connection Database1
// (alias "Data_Base"), the session hand-over from the host, the steps run
// when the module has to open a connection of its own, and the two
// module-wide translation components.

#include "platform/db/Database.h"
#include "platform/ui/GridLocalizer.h"
#include "platform/ui/LangDispatcher.h"

#include <QObject>
#include <QString>

namespace vx::data {

class TDataModule_Library : public QObject {
public:
    explicit TDataModule_Library(QObject* owner);
    ~TDataModule_Library() override;

    vx::db::Database* Database1;               // owned (Qt parent)
    vx::ui::LangDispatcher* siLangDispatcher_Main;
    vx::ui::GridLocalizer* cxLocalizer;

    // The host's parameters as lines "name=value", each ended by CR LF; the
    // handed-over rows are deleted.
    QString GetParametrosSessao();
    void Database1AfterConnect(vx::db::Database& Sender);
    void DataModuleCreate();
    void SetEmpresa(double codigo_empresa);

    // The parameter list in force until the first hand-over.
    static QStringList builtInParams();
};

// The module-wide reference (created by the start-up block, freed by LibExit).
inline TDataModule_Library* DataModule_Library = nullptr;

}  // namespace vx::data
