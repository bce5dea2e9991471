#pragma once
// What the lookup dialogs share: the modal form with its white tool bar
// (OK, Cancel and the hidden table button), the query on "Data_Base" shown
// in a read-only grid, the pop-up menu and the keys that confirm, cancel and
// search, and the value of a column of the confirmed row.

#include "platform/db/Query.h"
#include "platform/db/Variant.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QVBoxLayout>

namespace vx::framework {

// Whether a lookup shows its search panel.
enum class pgStyle { pgSingle, pgWordSearch };

class LookupDialog : public QDialog {
    Q_OBJECT

public:
    LookupDialog(QWidget* parent, const QString& formName);

    vx::ui::ToolBar* ToolBar1;
    vx::ui::ToolButton* B_OK;
    vx::ui::ToolButton* B_Cancela;
    vx::ui::ToolButton* B_Tabela;
    vx::db::Query* Query;
    vx::ui::DataSource* DataSource1;
    vx::ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* N1;
    QAction* OK1;
    QAction* Cancela1;

    void B_OKClick() { done(QDialog::Accepted); }
    void B_CancelaClick() { done(QDialog::Rejected); }

protected:
    // The search the dialog runs for F3 and its search button.
    virtual void search() = 0;
    // Enter, given the control that has the focus.
    virtual void enterPressed(QWidget* focused) = 0;
    // The view that shows the rows (the plain grid unless a dialog shows them otherwise).
    virtual QAbstractItemView* grid() const { return DBGrid1; }
    // Whether F3 and Esc work anywhere on the form or only in the grid.
    virtual bool keysOnWholeForm() const { return true; }

    // The dialog sees Enter, Esc and F3 before its controls do.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool handleKey(QKeyEvent* event, QWidget* focused);

    // A value as Qt carries it to a host: number, text or date-time; null as an invalid QVariant.
    static QVariant toQVariant(const vx::db::Variant& v);
    // The value of a 1-based column of the current row; null without a row.
    vx::db::Variant columnValue(int position) const;
    // Runs a handler of this form so that a failure reaches the application's handler.
    template <typename Sender, typename Signal, typename F>
    void bind(Sender* sender, Signal signal, F&& handler) {
        vx::ui::connectGuarded(application(), sender, signal, this, std::forward<F>(handler));
    }
    static vx::ui::Application& application();
    // Runs the search from the search box: search, then the grid takes the focus.
    void searchAndFocusGrid();
    // Shows the dialog modally, first widened from its design width (up to
    // most of the screen) so that the rows of the caller's statement show whole.
    int execFittingTheRows();

    QVBoxLayout* layout_;

private:
    int designWidth_ = 0;  // the width the dialog had before its first opening
};

}  // namespace vx::framework
