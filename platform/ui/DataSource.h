#pragma once
// Links a dataset to the data-aware controls that show and edit it.

#include "platform/db/Query.h"

#include <QObject>
#include <QPointer>

namespace vx::ui {

class DataSource : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject* owner = nullptr, vx::db::Query* dataSet = nullptr) : QObject(owner), dataSet_(dataSet) {}
    vx::db::Query* dataSet() const { return dataSet_; }
    void setDataSet(vx::db::Query* q) {
        if (q == dataSet_) return;
        dataSet_ = q;
        emit dataSetChanged();
    }

signals:
    // The controls bound to this source rebind to the new dataset.
    void dataSetChanged();

private:
    QPointer<vx::db::Query> dataSet_;
};

}  // namespace vx::ui
