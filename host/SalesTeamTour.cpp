#include "host/SalesTeamTour.h"

#include "host/HostMainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace vx::host {

namespace {

// Runs `step` on the next modal window that opens (any window but `current`),
// once; the host reaches the module's windows only by their names.
void onNextModal(QWidget* current, std::function<void(QWidget&)> step) {
    auto* timer = new QTimer;  // deletes itself below
    timer->setInterval(30);
    QObject::connect(timer, &QTimer::timeout, [timer, current, step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == current) return;
        timer->stop();
        timer->deleteLater();
        step(*modal);
    });
    timer->start();
}

void click(QWidget& form, const char* button) {
    if (auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(button))) b->click();
}

// Closes a module window as its exit button does.
void leave(QWidget& w) {
    if (auto* d = qobject_cast<QDialog*>(&w)) d->reject();
    else w.close();
}

QWidget* visibleWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

void salesTeamTour(Tour& tour, HostMainWindow& window) {
    window.openSalesTeams(false);
    QWidget* browse = visibleWindow(QStringLiteral("F_Equipe"));
    if (!browse) return;
    tour.shoot(*browse, QStringLiteral("20-sales-teams"));

    // A team with managers, supervisors and users: the third of the list.
    if (auto* grid = browse->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1")))
        if (grid->model() && grid->model()->rowCount() > 2) grid->setCurrentIndex(grid->model()->index(2, 0));

    onNextModal(browse, [&tour](QWidget& detail) {
        tour.shoot(detail, QStringLiteral("21-team-detail-members"));
        if (auto* tabs = detail.findChild<QTabWidget*>(QStringLiteral("pgDados"))) {
            tabs->setCurrentIndex(1);
            tour.shoot(detail, QStringLiteral("22-team-detail-users"));
            tabs->setCurrentIndex(0);
        }
        // Qt's own texts in the session's language: a text field's menu.
        if (auto* field = detail.findChild<QLineEdit*>()) {
            const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
            tour.shoot(*menu, QStringLiteral("27-text-field-menu"));
            menu->hide();
        }
        onNextModal(&detail, [&tour](QWidget& lookup) {
            tour.shoot(lookup, QStringLiteral("23-member-lookup"));
            leave(lookup);
        });
        click(detail, "b_adicionaMembro");
        leave(detail);
    });
    click(*browse, "B_Altera");

    onNextModal(browse, [&tour](QWidget& copy) {
        tour.shoot(copy, QStringLiteral("24-copy-dialog"));
        leave(copy);
    });
    click(*browse, "B_Copiar");

    onNextModal(browse, [&tour](QWidget& filter) {
        tour.shoot(filter, QStringLiteral("25-team-filter"));
        leave(filter);
    });
    click(*browse, "B_Filtro");

    onNextModal(browse, [&tour](QWidget& preview) {
        tour.shoot(preview, QStringLiteral("26-team-listing"));
        // The print and file dialogs are Qt's: they speak the session's language too.
        onNextModal(&preview, [&tour, &preview](QWidget& print) {
            tour.shoot(print, QStringLiteral("28-print-dialog"));
            leave(print);
            onNextModal(&preview, [&tour, &preview](QWidget& file) {
                tour.shoot(file, QStringLiteral("29-pdf-file-dialog"));
                leave(file);
                leave(preview);
            });
            click(preview, "B_SalvarPdf");
        });
        click(preview, "B_Imprimir");
    });
    click(*browse, "B_Print");

    // A confirmation box: its buttons are Qt's; answered "No", nothing is deleted.
    onNextModal(browse, [&tour](QWidget& box) {
        tour.shoot(box, QStringLiteral("30-delete-confirmation"));
        auto* question = qobject_cast<QMessageBox*>(&box);
        if (QAbstractButton* no = question ? question->button(QMessageBox::No) : nullptr) no->click();
        else leave(box);
    });
    click(*browse, "B_Exclui");
    browse->close();
}

}  // namespace vx::host
