#pragma once
// TF_PesquisaGlobal5: the lookup of the sales-team screens. As the second
// dialog, with its search button on the tool bar, ROWID kept out of sight,
// an optional first sort, and a search that finds exactly one row
// confirming that row at once.

#include "framework/FieldSearchLookup.h"

namespace vx::framework {

class TF_PesquisaGlobal5 : public FieldSearchLookup {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* parent);

    // For a host (by name).
    Q_INVOKABLE QVariant pickRow(const QString& sql, int resultField, int defaultField, int defaultOperator, bool wordSearch,
                                 const QString& orderField);

    // The value of column ResultField of the row the user confirms; null on cancel.
    vx::db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                         const QString& OrderField = {});
    // Whether the last Open ended with a row confirmed: tells a confirmed row
    // whose value is null from a cancel, which both give null.
    bool rowConfirmed() const { return rowConfirmed_; }
    void B_LocalizaClick();

protected:
    void search() override { B_LocalizaClick(); }
    void afterQueryOpen() override;
    void showEvent(QShowEvent* event) override;

private:
    bool rowConfirmed_ = false;
};

// The module-wide instance (created by the start-up block, freed by LibExit).
inline TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

}  // namespace vx::framework
