#pragma once
// The copy dialog "Equipe de Vendas - Copiar": the new team's code and
// description, checked before the dialog closes with OK.

#include "platform/ui/EditControls.h"
#include "platform/ui/ToolBar.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>

namespace vx::sales {

class TF_Equipe_Copia : public QDialog {
public:
    explicit TF_Equipe_Copia(QWidget* owner);

    vx::ui::ToolBar* ToolBar1;
    vx::ui::ToolButton* b_Copiar;
    vx::ui::ToolButton* B_Sair;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    vx::ui::CurrencyEdit* edtCodigo;
    QLabel* Label2;
    vx::ui::UpperCaseEdit* edtDescricao;

    void b_CopiarClick();
    void B_SairClick();
};

// The dialog while it is open.
inline TF_Equipe_Copia* F_Equipe_Copia = nullptr;

}  // namespace vx::sales
