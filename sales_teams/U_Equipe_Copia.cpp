/*
 * Modal dialog that collects the code and description for a copied sales team. Copiar validates
 * the input and accepts only when the code is non-zero and not yet used and the description is not
 * blank; Cancelar rejects. The caller reads edtCodigo and edtDescricao after exec returns
 * Accepted.
 */
#include "sales_teams/U_Equipe_Copia.h"

#include "data/ModuleApplication.h"
#include "data/SharedRoutines.h"
#include "platform/Exception.h"
#include "platform/ui/FormControls.h"
#include "platform/ui/WindowPlacement.h"


namespace vx::sales {

namespace {
vx::ui::Application& app() { return vx::data::moduleApplication(); }

void warn(const QString& text) { app().message(vx::ui::MessageKind::Warning, vx::ui::Buttons::Ok, text); }
}  // namespace

TF_Equipe_Copia::TF_Equipe_Copia(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("F_Equipe_Copia"));
    setWindowTitle(QStringLiteral("Equipe de Vendas - Copiar"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma")));
    setFixedSize(546, 176);
    vx::ui::centreOnShow(*this, vx::ui::Placement::ScreenCentre);

    ToolBar1 = new vx::ui::ToolBar(this);  // Qt parent ownership
    ToolBar1->setGeometry(0, 5, 546, 26);
    b_Copiar = ToolBar1->addButton(QStringLiteral("b_Copiar"), QStringLiteral("&Copiar"),
                                   QStringLiteral("Fazer a cópia das Regras selecionadas"));
    B_Sair = ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("Cancela&r"), QStringLiteral("Fechar a janela"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Nova Equipe   "), this);  // Qt parent ownership
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 44, 530, 120);
    Label1 = new QLabel(QStringLiteral("Equipe"), GroupBox1);  // Qt parent ownership
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 24, 100, 16);
    edtCodigo = new vx::ui::CurrencyEdit(GroupBox1);  // Qt parent ownership
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    // Zero decimal places keeps the code a whole number.
    edtCodigo->setDecimalPlaces(0);
    edtCodigo->setAutoSelect(false);
    edtCodigo->setGeometry(16, 40, 97, 21);
    Label1->setBuddy(edtCodigo);
    Label2 = new QLabel(QStringLiteral("Descrição"), GroupBox1);  // Qt parent ownership
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 68, 100, 16);
    edtDescricao = new vx::ui::UpperCaseEdit(GroupBox1);  // Qt parent ownership
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setGeometry(16, 84, 411, 21);
    Label2->setBuddy(edtDescricao);
    setTabOrder(edtCodigo, edtDescricao);

    vx::ui::connectGuarded(app(), b_Copiar, &QToolButton::clicked, this, [this](bool) { b_CopiarClick(); });
    vx::ui::connectGuarded(app(), B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });
    // Key preview: Enter moves to the next field.
    vx::ui::installEnterAsTab(this);
    // Focus starts on the code, the first field that is checked.
    edtCodigo->setFocus();
}

// Checks run in this order: code, uniqueness, description. Each failure warns, moves focus where
// it can and throws vx::EAbort, so accept() is never reached and the dialog stays open.
void TF_Equipe_Copia::b_CopiarClick() {
    // The result stays Rejected unless every check passes.
    setResult(QDialog::Rejected);
    // A blank edit and zero are both refused; entering 0 gives the same warning as leaving the
    // edit empty.
    if (edtCodigo->isNull() || edtCodigo->value() == 0) {
        warn(QStringLiteral("Atenção! Informe o Código para a nova Equipe de Vendas."));
        edtCodigo->setFocus();
        throw vx::EAbort();
    }
    {
        // Counts the existing teams with the typed code. For example, when code 15 is already
        // saved, QTDE is 1 and the copy is refused. The query lives only inside this block.
        auto q = vx::data::newQuery({QStringLiteral(
            "SELECT COUNT(*) QTDE FROM VOREX_VEN.EQUIPE_VENDA WHERE CODIGO_EQUIPE_VENDA = :CODIGO")});
        q->paramByName(QStringLiteral("CODIGO")).setAsFloat(edtCodigo->value());
        q->open();
        if (q->fieldByName(QStringLiteral("QTDE")).asInteger() > 0) {
            warn(QStringLiteral("Atenção! Já existe uma Equipe cadastrada com o Código ") + edtCodigo->text() +
                 QStringLiteral(" informado. Informe um outro código para que a cópia seja realizada."));
            throw vx::EAbort();
        }
    }
    // The text is trimmed, so a description of spaces only counts as blank.
    if (edtDescricao->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Atenção! Informe a Descrição para a nova Equipe de Vendas."));
        edtDescricao->setFocus();
        throw vx::EAbort();
    }
    // Reached only when all three checks pass.
    accept();
}

void TF_Equipe_Copia::B_SairClick() { reject(); }

}  // namespace vx::sales
