/*
 * Lets the host open the module's shared lookup dialogs from a menu. LookupDemo supplies the SQL
 * each dialog lists. moduleForm finds the module's top-level window by object name. Each pick
 * function calls that window's pick method by name through Qt's meta-object system, waits for it
 * and returns its QVariant. fillLookupMenu adds an action only for lookups whose window exists,
 * and turns each result into a sentence for report.
 */
#include "host/LookupMenu.h"

#include "host/shared/ModuleLookups.h"

#include <QApplication>
#include <QMetaObject>

#include <functional>

namespace vx::host {

namespace lk = vx::host::lookups;

QString LookupDemo::representantesPorParametro() {
    // Compares the upper-cased name with :WordSearch, which this code never binds.
    return QStringLiteral(
        "SELECT CODIGO_REPRESENTANTE \"Código\", RAZAO_SOCIAL \"Razão Social\", NOME_FANTASIA \"Nome Fantasia\", "
        "CIDADE \"Cidade\" FROM VOREX_FIN.REPRESENTANTE WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch");
}

QString LookupDemo::representantes() {
    return QStringLiteral(
        "SELECT CODIGO_REPRESENTANTE \"Código\", RAZAO_SOCIAL \"Razão Social\", NOME_FANTASIA \"Nome Fantasia\", "
        "TIPO_AGENTE \"Tipo\", CIDADE \"Cidade\", UF FROM VOREX_FIN.REPRESENTANTE");
}

QString LookupDemo::funcionarios() {
    // ROWID comes first, ahead of the visible columns.
    return QStringLiteral(
        "SELECT ROWID, USERNAME \"Usuário\", NOME \"Nome\", CARGO \"Cargo\" FROM VOREX_RH.FUNCIONARIO "
        "WHERE USERNAME IS NOT NULL");
}

QString LookupDemo::representantesComSelecao() {
    // The constant 0 named SEL is the first column, and ATIVO is kept as the last.
    return QStringLiteral(
        "SELECT 0 SEL, CODIGO_REPRESENTANTE \"Código\", RAZAO_SOCIAL \"Razão Social\", CIDADE \"Cidade\", ATIVO "
        "FROM VOREX_FIN.REPRESENTANTE");
}

QWidget* moduleForm(const char* formName) {
    // Scans every top-level widget and returns the first whose object name equals formName
    // exactly.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(formName)) return w;
    return nullptr;
}

QVariant pickRepresentanteByWord() {
    QVariant r;
    // DirectConnection runs the method in this thread and waits for its return value. If the
    // window is absent, or no method matches these argument types, r stays a null QVariant.
    if (QWidget* w = moduleForm(lk::kPesquisaGlobal))
        QMetaObject::invokeMethod(w, lk::kPickRow, Qt::DirectConnection, Q_RETURN_ARG(QVariant, r),
            Q_ARG(QString, LookupDemo::representantesPorParametro()), Q_ARG(int, 2),
            Q_ARG(bool, true));
    return r;
}

QVariant pickRepresentanteByField() {
    QVariant r;
    // This lookup passes two extra int arguments beyond the word search's; their order must match
    // the method's signature.
    if (QWidget* w = moduleForm(lk::kPesquisaGlobal2))
        QMetaObject::invokeMethod(w, lk::kPickRow, Qt::DirectConnection, Q_RETURN_ARG(QVariant, r),
            Q_ARG(QString, LookupDemo::representantes()), Q_ARG(int, 2), Q_ARG(int, 2),
            Q_ARG(int, 1), Q_ARG(bool, true));
    return r;
}

QVariant pickFuncionario() {
    QVariant r;
    if (QWidget* w = moduleForm(lk::kPesquisaGlobal5))
        QMetaObject::invokeMethod(w, lk::kPickRow, Qt::DirectConnection, Q_RETURN_ARG(QVariant, r),
            Q_ARG(QString, LookupDemo::funcionarios()), Q_ARG(int, 3), Q_ARG(int, 2),
            Q_ARG(int, 1), Q_ARG(bool, true), Q_ARG(QString, QStringLiteral("Nome")));
    return r;
}

QVariant pickRepresentantesForReport(const QString& sql) {
    QVariant r;
    // Calls the multi-row pick method with the caller's SQL, which defaults to
    // representantesComSelecao.
    if (QWidget* w = moduleForm(lk::kPesquisaGlobal5Report))
        QMetaObject::invokeMethod(w, lk::kPickRows, Qt::DirectConnection, Q_RETURN_ARG(QVariant, r),
            Q_ARG(QString, sql), Q_ARG(int, 1),
            Q_ARG(bool, true));
    return r;
}

void fillLookupMenu(QMenu& menu, QWidget& owner, const std::function<void(const QString&)>& report) {
    struct Entry {
        const char* name;
        QString caption;
        // A plain function pointer: the report entry's captureless lambda converts to it and
        // supplies the default SQL argument that a pointer cannot carry.
        QVariant (*pick)();
        const char* form;
    };
    const Entry entries[] = {
        {"ActionPesquisaRepresentante", QStringLiteral("&Representantes (pesquisa por palavra)..."), &pickRepresentanteByWord,
         lk::kPesquisaGlobal},
        {"ActionPesquisaRepresentanteCampo", QStringLiteral("Representantes por &campo..."), &pickRepresentanteByField,
         lk::kPesquisaGlobal2},
        {"ActionPesquisaFuncionario", QStringLiteral("&Funcionários (usuários)..."), &pickFuncionario, lk::kPesquisaGlobal5},
        {"ActionPesquisaRelatorio", QStringLiteral("Representantes para &relatório (vários)..."),
         [] { return pickRepresentantesForReport(); }, lk::kPesquisaGlobal5Report},
    };
    for (const Entry& e : entries) {
        // The check happens once, when the menu is filled. A form that appears later gets no
        // action.
        if (!moduleForm(e.form)) continue;
        QAction* a = menu.addAction(e.caption);
        a->setObjectName(QString::fromLatin1(e.name));
        // The handler copies pick and report. Passing owner as the context ends the connection
        // when owner is destroyed.
        QObject::connect(a, &QAction::triggered, &owner, [pick = e.pick, report](bool) {
            const QVariant v = pick();
            // A null result reads as cancelled. A list is joined, so {"3","7"} becomes
            // "Escolhidos: 3, 7". Any other value is shown with toString.
            if (v.isNull()) report(QStringLiteral("Pesquisa cancelada."));
            else if (v.typeId() == QMetaType::QStringList) report(QStringLiteral("Escolhidos: ") + v.toStringList().join(QStringLiteral(", ")));
            else report(QStringLiteral("Escolhido: ") + v.toString());
        });
    }
}

}  // namespace vx::host
