#pragma once
// The module's screens on a fresh database with the teams fixture: the
// module's application object with scripted message boxes, the error dialog
// as the application-wide handler and the data module on the database.

#include "data/ModuleApplication.h"
#include "data/U_Datamodule_Library.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Erro.h"
#include "platform/db/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "sales_teams/TeamsFixture.h"
#include "db/Fixture.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <memory>
#include <string>

namespace vx::test {

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        vx::db::FormatSettings::current() = vx::db::FormatSettings::fromLocale(QLocale());
        app_ = std::make_unique<vx::ui::Application>();
        vx::data::ModuleApplication = app_.get();
        auto scripted = std::make_unique<vx::ui::ScriptedDialogs>();
        boxes_ = scripted.get();
        app_->setDialogs(std::move(scripted));
        vx::framework::F_Erro = app_->createForm<vx::framework::TF_Erro>();
        vx::framework::F_PesquisaGlobal5 = app_->createForm<vx::framework::TF_PesquisaGlobal5>();
        vx::data::DataModule_Library = new vx::data::TDataModule_Library(app_.get());  // Qt parent ownership
        db_.db.exec(kTeamsFixture);
        vx::data::DataModule_Library->Database1->setHandle(db_.handle);
        app_->setOnException([](const std::exception& e) { vx::framework::F_Erro->Translate(nullptr, e); });
    }
    void TearDown() override {
        vx::framework::F_Erro = nullptr;
        vx::framework::F_PesquisaGlobal5 = nullptr;
        vx::data::DataModule_Library = nullptr;
        vx::data::ModuleApplication = nullptr;
        app_.reset();
        QLocale::setDefault(QLocale::c());
    }
    // What another user sees: one value of a statement on a connection of its own.
    QString seen(const std::string& sql) {
        if (!observer_) observer_ = db_.db.openAnother("OBSERVADOR");
        const auto rs = observer_->execute(sql);
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
    }
    // What another user sees: every row of a statement, its values joined by ":".
    QStringList rowsSeen(const std::string& sql) {
        if (!observer_) observer_ = db_.db.openAnother("OBSERVADOR");
        return rowsOf(*observer_, sql, QLatin1Char(':'));
    }
    // The next key of a sequence on the screens' own session: with the
    // sequence cache, another session starts after this one's block, so only
    // this session shows whether the screens took a value.
    QString nextOnOwnSession(const std::string& sequence) {
        const auto rs = db_.db.connection().execute("select " + sequence + ".nextval from dual");
        return rs.rows.empty() ? QString() : rs.rows[0][0].toString();
    }
    QStringList shownTexts() const {
        QStringList out;
        for (const auto& s : boxes_->shown()) out << s.text;
        return out;
    }

    SalesFixture db_;
    std::shared_ptr<vx::db::Connection> observer_;
    std::unique_ptr<vx::ui::Application> app_;
    vx::ui::ScriptedDialogs* boxes_ = nullptr;
};

}  // namespace vx::test
