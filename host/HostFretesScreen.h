#pragma once
// The host's freight-bill screen: the list of bills of a company, situation
// set and period, multi-row selection, and the module's two print layouts.

#include "host/shared/TF_Fretes_CTRC.h"

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>

namespace vx::host {

class HostFretesScreen : public TF_Fretes_CTRC {
public:
    // `alias`: the host's database component.
    HostFretesScreen(QWidget* parent, const QString& alias, int company);
    ~HostFretesScreen() override;

    // Selects every listed bill, or those with the given numbers; false (and
    // nothing selected) when a number is not in the list, each such number
    // then going to `missing` when given.
    bool selectBills(const std::vector<double>& numbers, std::vector<double>* missing = nullptr);
    void selectAll();

    // Whether the hint that the period runs backwards is shown.
    bool periodHintShown() const;

    QPushButton* printCastelvo = nullptr;
    QPushButton* printDunmora = nullptr;

private:
    void showPeriodHint();

    vx::db::Query* companies_ = nullptr;
    QLabel* periodHint_ = nullptr;
};

}  // namespace vx::host
