#pragma once
// Links a dataset to the data-aware controls that show and edit it.

#include "platform/db/Query.h"

#include <QObject>
#include <QPointer>

namespace vx::ui {

class DataSource : public QObject {
public:
    explicit DataSource(QObject* owner = nullptr, vx::db::Query* dataSet = nullptr) : QObject(owner), dataSet_(dataSet) {}
    vx::db::Query* dataSet() const { return dataSet_; }
    void setDataSet(vx::db::Query* q) { dataSet_ = q; }

private:
    QPointer<vx::db::Query> dataSet_;
};

}  // namespace vx::ui
