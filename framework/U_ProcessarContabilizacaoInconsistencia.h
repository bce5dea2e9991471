#pragma once
// The accounting-inconsistency screen: the inconsistencies the posting
// process recorded, in a grid with a row count, and their printed report.

#include "framework/C_Form5.h"
#include "platform/db/Query.h"
#include "platform/report/QueryModel.h"
#include "platform/report/Report.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QLabel>

#include <memory>

namespace vx::framework {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;  // company in the printed header
    QString sPeriodoContabil;  // period in the printed header

    vx::ui::ToolButton* B_Imprime;
    vx::db::Query* Q_Inconsistencia;
    vx::ui::DataSource* DS_Inconsistencia;
    QWidget* cxGrid1;
    vx::ui::DBGrid* cxGrid1DBTableView1;
    QLabel* cxGrid1DBTableView1Footer;  // the row count under the first column
    std::unique_ptr<vx::report::Report> Relatorio;
    vx::report::QueryModel* Q_Relatorio;

    void FormCreate() override;
    void FormShow() override;
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    // The footer's text: "Total:" and the count with the locale's thousands separator.
    static QString totalText(int count);

private:
    void buildReport();
    void updateFooter();
};

}  // namespace vx::framework
