#pragma once
// The module's application object with scripted boxes and a failure log, a
// sales fixture database under "Data_Base", and a driver for modal forms.

#include "data/ModuleApplication.h"
#include "db/Fixture.h"
#include "framework/NextModal.h"
#include "platform/Exception.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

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

    // Runs `action` on the next modal form once it shows.
    void whenModal(std::function<void(QWidget&)> action) { onNextModal(app, std::move(action), &modalsSeen); }

    vx::ui::Application app;
    vx::ui::ScriptedDialogs* boxes = nullptr;
    QStringList failures;
    int modalsSeen = 0;
    SalesFixture db;
};

}  // namespace vx::test
