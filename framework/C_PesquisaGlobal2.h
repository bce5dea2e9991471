#pragma once
// TF_PesquisaGlobal2: pick one row of a statement, searching on a chosen
// column with a WHERE line inserted between the markers.

#include "framework/FieldSearchLookup.h"

namespace vx::framework {

class TF_PesquisaGlobal2 : public FieldSearchLookup {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* parent);

    // For a host (by name).
    Q_INVOKABLE QVariant pickRow(const QString& sql, int resultField, int defaultField, int defaultOperator, bool wordSearch);

    // The value of column ResultField of the row the user confirms; null on cancel.
    vx::db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    void B_PesquisaClick();

protected:
    void search() override { B_PesquisaClick(); }
    void showEvent(QShowEvent* event) override;
};

// The module-wide instance (created by the start-up block, freed by LibExit).
inline TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

}  // namespace vx::framework
