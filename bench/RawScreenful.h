#pragma once
// The least any Qt program does to show the first rows of a result: the raw
// engine's rows in a plain item model, painted by a plain table view. Screens
// that show a first screenful are measured against it.

#include <sqlite3.h>

#include <QApplication>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

namespace vx::bench {

// `settle`: the pending events run before the grab, as the measured screen's own run does.
inline QPixmap paintRawScreenful(sqlite3* db, const char* sql, int rows, QSize viewSize, bool settle) {
    QStandardItemModel model;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    const int columns = sqlite3_column_count(stmt);
    model.setColumnCount(columns);
    for (int r = 0; r < rows && sqlite3_step(stmt) == SQLITE_ROW; ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row << new QStandardItem(text ? QString::fromUtf8(text) : QString());  // owned by the model
        }
        model.appendRow(row);
    }
    sqlite3_finalize(stmt);
    QTableView view;
    view.resize(viewSize);
    view.setModel(&model);
    view.show();
    if (settle) QApplication::processEvents();
    return view.grab();
}

}  // namespace vx::bench
