#pragma once
// The sales-team screen from its creation to its first painted rows, on
// whatever database "Data_Base" reaches: shared by the benchmarks of both engines.

#include "data/ModuleApplication.h"
#include "sales_teams/U_Equipe.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace vx::bench {

inline void openTeamScreenToFirstPaint(benchmark::State& state) {
    auto& app = vx::data::moduleApplication();
    for (auto _ : state) {
        auto* form = app.createForm<vx::sales::TF_Equipe>();
        form->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form->grab());  // the painted rows
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the detail form goes too
    }
}

// The size the screen opens at, for the plain view it is measured against.
inline QSize teamScreenSize() {
    auto* form = vx::data::moduleApplication().createForm<vx::sales::TF_Equipe>();
    const QSize size = form->size();
    delete form;
    QApplication::processEvents();
    return size;
}

}  // namespace vx::bench
