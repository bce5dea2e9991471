#pragma once
// The listing on the second page frame, from a plain data grid (all its
// columns) or from a table view (all items) or banded table view (visible items).

#include "framework/U_Relatorio_Default.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/cxGrid.h"

namespace vx::framework {

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();
    vx::report::Band* DetailBand1;
    vx::report::Band* ColumnHeaderBand1;
    void CriaRelatorio(vx::ui::DBGrid& Grid);
    void CriaRelatorio(vx::ui::cxGridDBTableView& cxGridTV);
    void CriaRelatorio(vx::ui::cxGridDBBandedTableView& cxGridBDTV);

private:
    void fromView(vx::ui::cxGridDBTableView& view, bool visibleOnly);
    bool place(const QString& title, const QString& fieldName, int width, Qt::Alignment alignment);
};

}  // namespace vx::framework
