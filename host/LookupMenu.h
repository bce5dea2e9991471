#pragma once
// The host's menu "Pesquisas": each of the module's shared lookup dialogs over
// the demo representatives and employees, so that a user can try them.

#include <QMenu>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace vx::host {

// The demo statements the menu offers.
struct LookupDemo {
    static QString representantesPorParametro();  // compares with :WordSearch
    static QString representantes();
    static QString funcionarios();
    static QString representantesComSelecao();     // "SEL" first, with ATIVO
};

// The module's window of that form name, or null when the module has none.
QWidget* moduleForm(const char* formName);

// Fills `menu`; `report` receives a text telling what was picked.
void fillLookupMenu(QMenu& menu, QWidget& owner, const std::function<void(const QString&)>& report);

// Opens each lookup the way the menu does (the tour drives them while they show).
QVariant pickRepresentanteByWord();
QVariant pickRepresentanteByField();
QVariant pickFuncionario();
QVariant pickRepresentantesForReport(const QString& sql = LookupDemo::representantesComSelecao());

}  // namespace vx::host
