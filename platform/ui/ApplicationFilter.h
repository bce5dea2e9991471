#pragma once
// An event filter on the whole application for as long as it lives: it sees
// every event of every object before the object does.

#include <QCoreApplication>
#include <QObject>

namespace vx::ui {

class ApplicationFilter : public QObject {
public:
    explicit ApplicationFilter(QObject* parent = nullptr) : QObject(parent) {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    ~ApplicationFilter() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    ApplicationFilter(const ApplicationFilter&) = delete;
    ApplicationFilter& operator=(const ApplicationFilter&) = delete;
};

}  // namespace vx::ui
