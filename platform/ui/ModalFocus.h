#pragma once
// Gives the keyboard back when a modal window closes: the modal window below
// it (or the window it belongs to) becomes the active one again. Window
// managers do this; a bare X server does not, and a dialog destroyed as soon
// as it closes (message boxes, the filter dialog) takes Qt's own hand-back
// with it, leaving no active window and no focus for the keyboard.

#include "platform/ui/ApplicationFilter.h"

namespace vx::ui {

class ModalFocus : public ApplicationFilter {
public:
    using ApplicationFilter::ApplicationFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vx::ui
