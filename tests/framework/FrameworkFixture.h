#pragma once
// The module's application object with scripted boxes and a failure log, a
// sales fixture database under "Data_Base", and a driver for modal forms.

#include "data/ModuleApplication.h"
#include "db/Fixture.h"
#include "platform/Exception.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace vx::test {

class FrameworkFixture : public ::testing::Test {
protected:
    FrameworkFixture() {
        auto scripted = std::make_unique<vx::ui::ScriptedDialogs>();
        boxes = scripted.get();
        app.setDialogs(std::move(scripted));
        app.setOnException([this](const std::exception& e) {
            const auto* ex = dynamic_cast<const vx::Exception*>(&e);
            failures << (ex ? ex->message() : QString::fromLocal8Bit(e.what()));
        });
        vx::data::ModuleApplication = &app;
    }
    ~FrameworkFixture() override { vx::data::ModuleApplication = nullptr; }

    // Runs `action` on the next modal form once it shows (polled); a watchdog
    // closes any modal form left open so that a failing test cannot hang.
    void whenModal(std::function<void(QWidget&)> action) {
        auto* poll = new QTimer(&app);  // Qt parent ownership
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action), this]() mutable {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            ++modalsSeen;
            action(*modal);
        });
        poll->start();
        QTimer::singleShot(8000, &app, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal form was left open: " << modal->objectName().toStdString();
                modal->hide();
            }
        });
    }

    vx::ui::Application app;
    vx::ui::ScriptedDialogs* boxes = nullptr;
    QStringList failures;
    int modalsSeen = 0;
    SalesFixture db;
};

}  // namespace vx::test
