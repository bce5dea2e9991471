// The copy dialog's checks, typed into as a user types.
#include "sales_teams/ScreenFixture.h"
#include "sales_teams/U_Equipe_Copia.h"

#include <QApplication>
#include <QTest>

namespace {

using vx::sales::TF_Equipe_Copia;
using vx::ui::MessageKind;

// Adds nothing to ScreenFixture; the tests rely on its `boxes_`, which records message boxes
// instead of showing them, its `app_` and its `db_`.
class CopyDialog : public vx::test::ScreenFixture {};

TEST_F(CopyDialog, ChecksCodeAndDescriptionBeforeClosingWithOk) {
    struct Case {
        const char* code;         // typed into edtCodigo
        const char* description;  // typed into edtDescricao
        const char* message;      // the warning, or none when the dialog closes with OK
        const char* focus;        // the field that gets the focus after the warning
    };
    // Empty and zero codes get the same missing-code warning, and a blank description counts as
    // empty. The expected text for "200" requires the fixture's data to already hold a team with
    // that code.
    const Case cases[] = {
        {"", "NOVA", "Atenção! Informe o Código para a nova Equipe de Vendas.", "edtCodigo"},
        {"0", "NOVA", "Atenção! Informe o Código para a nova Equipe de Vendas.", "edtCodigo"},
        {"200", "NOVA",
         "Atenção! Já existe uma Equipe cadastrada com o Código 200 informado. Informe um outro código para que a "
         "cópia seja realizada.",
         nullptr},
        {"777", "", "Atenção! Informe a Descrição para a nova Equipe de Vendas.", "edtDescricao"},
        {"777", "   ", "Atenção! Informe a Descrição para a nova Equipe de Vendas.", "edtDescricao"},
        {"777", "nova equipe", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.description);
        // Each case checks that exactly one box was shown, so the record is emptied first;
        // otherwise the second case would see two.
        boxes_->clear();
        TF_Equipe_Copia dialog(&app_->hiddenWindow());
        // The dialog becomes its own top-level window and is made active, because
        // `QApplication::focusWidget()` only reports focus inside the active window.
        dialog.setWindowFlag(Qt::Window, true);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTest::keyClicks(dialog.edtCodigo, QString::fromUtf8(c.code));
        QTest::keyClicks(dialog.edtDescricao, QString::fromUtf8(c.description));
        // Focus is put back on the code field before clicking. That way the `edtDescricao`
        // expectation proves the dialog itself moved focus to the failing field.
        dialog.edtCodigo->setFocus();
        dialog.b_Copiar->click();
        if (c.message) {
            ASSERT_EQ(boxes_->shown().size(), 1u);
            EXPECT_EQ(boxes_->shown()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes_->shown()[0].kind, MessageKind::Warning);
            EXPECT_EQ(boxes_->shown()[0].buttons, vx::ui::Buttons::Ok);
            EXPECT_TRUE(dialog.isVisible());
            // A refused check leaves the dialog open, and its result is never Accepted.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            if (c.focus) {
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
            }
        } else {
            EXPECT_TRUE(boxes_->shown().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
            // The code is read as a number, 777, not as the typed text.
            EXPECT_EQ(dialog.edtCodigo->value(), 777);
            // Typed letters become capitals.
            EXPECT_EQ(dialog.edtDescricao->text(), "NOVA EQUIPE");
        }
    }
    // No check takes a team key.
    EXPECT_EQ(nextOnOwnSession("vorex_ven.sq_equipe_venda"), "4");
}

TEST_F(CopyDialog, CodeIsShownAsTypedInTheMessageAndCancelCloses) {
    // Team 9 takes code 12345, so typing that code must trigger the duplicate warning.
    db_.db.exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES (9, 12345, 'GRANDE');");
    TF_Equipe_Copia dialog(&app_->hiddenWindow());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.objectName(), "F_Equipe_Copia");
    EXPECT_EQ(dialog.windowTitle(), "Equipe de Vendas - Copiar");
    // The code, Enter to the description (the code now shows its display form), the description.
    dialog.edtCodigo->setFocus();
    QTest::keyClicks(dialog.edtCodigo, QStringLiteral("12345"));
    // Return moves focus to the description, which then receives the typed "X". The warning shows
    // the code as "12.345", with a thousands dot, not as the five typed digits.
    QTest::keyClick(dialog.edtCodigo, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    dialog.b_Copiar->click();
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(boxes_->shown()[0].text,
              QString::fromUtf8("Atenção! Já existe uma Equipe cadastrada com o Código 12.345 informado. Informe um "
                                "outro código para que a cópia seja realizada."));
    // Leaving with `B_Sair` closes the dialog with Rejected.
    dialog.B_Sair->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(CopyDialog, EnterMovesToTheNextField) {
    TF_Equipe_Copia dialog(&app_->hiddenWindow());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.edtCodigo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.edtCodigo);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("55"));
    // Return in the code field moves focus to `edtDescricao` without submitting, so the dialog
    // stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtDescricao);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
