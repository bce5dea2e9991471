#pragma once
// The demo host's main window: its menus and, in the status area, the
// company the session works for.

#include <QLabel>
#include <QMainWindow>
#include <QMenu>

namespace vx::host {

class HostSession;

class HostMainWindow : public QMainWindow {
public:
    explicit HostMainWindow(HostSession& session);

    // Menus that later features fill; a menu shows only once it has an entry.
    QMenu* cadastros() const { return cadastros_; }
    QMenu* conhecimentos() const { return conhecimentos_; }
    void refreshMenus();

private:
    HostSession& session_;
    QMenu* cadastros_;
    QMenu* conhecimentos_;
    QLabel* companyLabel_;
    QLabel* logoLabel_;
};

}  // namespace vx::host
