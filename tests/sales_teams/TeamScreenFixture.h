#pragma once
// The sales-team browse screen open on the teams fixture, with helpers to
// pick a team and to read what the list shows and the database holds.
#include "sales_teams/ScreenFixture.h"
#include "sales_teams/U_Equipe.h"
#include "sales_teams/U_Equipe_Detalhe.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

namespace vx::test {

class Screens : public vx::test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        form_ = app_->createForm<vx::sales::TF_Equipe>();
        vx::sales::F_Equipe = form_;
    }
    void TearDown() override {
        delete form_;
        vx::sales::F_Equipe = nullptr;
        QApplication::processEvents();  // the detail form goes once pending events are handled
        ScreenFixture::TearDown();
    }
    void open() {
        form_->show();
        QApplication::setActiveWindow(form_);
        QApplication::processEvents();
    }
    // Ctrl+Del on the list, the screen the active window again (no window manager gives it back here).
    void pressDelete() {
        QApplication::setActiveWindow(form_);
        QTest::keyClick(form_->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    }
    void selectTeam(double key) {
        ASSERT_TRUE(form_->Q_Equipe->locate(QStringLiteral("ID_EQUIPE_VENDA"), {vx::db::Variant(key)}));
    }
    // The teams as the list shows them and as the database holds them: "code:description" rows.
    QStringList listed() const {
        QStringList rows;
        const QAbstractItemModel* m = form_->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << m->index(r, 0).data().toString() + QLatin1Char(':') + m->index(r, 1).data().toString();
        return rows;
    }
    QStringList stored() {
        return rowsSeen("select codigo_equipe_venda, descricao from vorex_ven.equipe_venda order by id_equipe_venda");
    }
    // The code of the current team: of the grid's current row and of the dataset's cursor.
    QStringList currentCodes() const {
        const QModelIndex at = form_->DBGrid1->currentIndex();
        return {at.isValid() ? form_->DBGrid1->model()->index(at.row(), 0).data().toString() : QString(),
                form_->Q_Equipe->fieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).asString()};
    }
    static QString memoOf(QWidget& errorDialog) {
        auto* memo = errorDialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        return memo ? memo->toPlainText() : QString();
    }

    vx::sales::TF_Equipe* form_ = nullptr;
};

}  // namespace vx::test
