#pragma once
// The module's application object with scripted boxes, the sales fixture on
// "Data_Base", and a small browse screen over the teams table.

#include "data/ModuleApplication.h"
#include "framework/C_EntryGrid2.h"
#include "platform/Exception.h"
#include "platform/ui/DataSource.h"
#include "db/Fixture.h"
#include "framework/NextModal.h"

#include <QApplication>
#include <QLayout>

#include <functional>

namespace vx::test {

struct BrowseFixture {
    explicit BrowseFixture(const std::string& user = "DEMO") : fx(user) {
        auto scripted = std::make_unique<vx::ui::ScriptedDialogs>();
        boxes = scripted.get();
        app.setDialogs(std::move(scripted));
        app.setOnException([this](const std::exception& e) {
            const auto* ex = dynamic_cast<const vx::Exception*>(&e);
            failures << (ex ? ex->message() : QString::fromLocal8Bit(e.what()));
        });
        vx::data::ModuleApplication = &app;
    }
    ~BrowseFixture() { vx::data::ModuleApplication = nullptr; }

    // Runs `step` on the next modal form once it shows.
    void whenModal(std::function<void(QWidget&)> step) { onNextModal(app, std::move(step)); }

    vx::ui::Application app;
    vx::ui::ScriptedDialogs* boxes = nullptr;
    QStringList failures;
    SalesFixture fx;
};

// A list screen as the derived screens build it.
class TestTeamsScreen : public vx::framework::TF_EntryGrid2 {
public:
    explicit TestTeamsScreen(const QString& sql = QStringLiteral(
                                 "SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO FROM VOREX_VEN.EQUIPE_VENDA"))
        : TF_EntryGrid2(nullptr) {
        setWindowTitle(QStringLiteral("Equipes de Teste"));
        FormCreate();
        Q_Teste = new vx::db::Query(this);  // Qt parent ownership
        Q_Teste->setObjectName(QStringLiteral("Q_Teste"));
        Q_Teste->setDatabaseName(QStringLiteral("Data_Base"));
        Q_Teste->setSQLText(sql);
        Q_Teste->setCachedUpdates(true);
        Upd_Teste = new vx::db::UpdateSQL(this);  // Qt parent ownership
        Q_Teste->setUpdateObject(Upd_Teste);
        Upd_Teste->modifySQL = {QStringLiteral(
            "UPDATE VOREX_VEN.EQUIPE_VENDA SET DESCRICAO = :DESCRICAO WHERE ID_EQUIPE_VENDA = :OLD_ID_EQUIPE_VENDA")};
        MainTable = Q_Teste;
        DS_Teste = new vx::ui::DataSource(this, Q_Teste);  // Qt parent ownership
        DBGrid1 = new vx::ui::DBGrid(ClientArea);           // Qt parent ownership
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_Teste);
        ClientArea->layout()->addWidget(DBGrid1);
        DBGrid1->onTitleClick = [this](const vx::ui::GridColumn& c) { OnCliqueTitulo(*DBGrid1, c); };
    }
    vx::db::Query* Q_Teste;
    vx::db::UpdateSQL* Upd_Teste;
    vx::ui::DataSource* DS_Teste;
    vx::ui::DBGrid* DBGrid1;
};

}  // namespace vx::test
