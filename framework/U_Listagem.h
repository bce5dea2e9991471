#pragma once
// The listing of a plain data grid on the first page frame: one printed
// column per visible grid column.

#include "framework/U_Relatorio_Default.h"
#include "platform/ui/DBGrid.h"

namespace vx::framework {

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();
    vx::report::Band* ColumnHeaderBand1;
    vx::report::Band* DetailBand1;
    void CriaRelatorio(vx::ui::DBGrid& Grid);
};

}  // namespace vx::framework
