#pragma once
// Alt never types. Alt and a letter that no shortcut took (the underlined
// letter of a disabled or hidden button, a letter no caption underlines)
// reaches the focused control as a plain key press, and a text control would
// type the letter into its field. The guard drops such a key press before
// any control sees it; keys that a shortcut took never get this far.

#include "platform/ui/ApplicationFilter.h"

namespace vx::ui {

class MnemonicGuard : public ApplicationFilter {
public:
    using ApplicationFilter::ApplicationFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vx::ui
