// What Qt itself draws on the module's screens speaks the session's language
// (LANGUAGE handed over by the host: 1 Portuguese, 2 Spanish, 3 English),
// also on a machine whose locale is C: the delete confirmation, the filter's
// value box and its text menu, and the listing preview's print and PDF dialogs.
#include "sales_teams_export/ExportFixture.h"
#include "sales_teams_export/ModalDriver.h"
#include "support/LoadedModule.h"

#include "platform/ui/QtTranslations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <map>
#include <memory>

namespace {

using vx::test::ExEquipe;
using vx::test::ModalDriver;

// Every text a user reads on a window: labels, buttons, group titles, column
// headers and the first column of short lists (the file dialog's places).
QStringList visibleTexts(QWidget& window) {
    // Collected from every descendant, not only direct children, so texts nested in layouts and
    // group boxes are found too.
    QStringList texts;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo checks against the window, not the screen, so hidden pages or panels of a
        // dialog are skipped even while the dialog itself is being driven.
        if (!w->isVisibleTo(&window)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* m = view->model();
            for (int c = 0; c < m->columnCount(); ++c) texts << m->headerData(c, Qt::Horizontal).toString();
            // Only the first five rows are read: a places list of three entries gives three texts,
            // while a directory listing of forty files gives just five.
            for (int r = 0; r < std::min(m->rowCount(), 5); ++r) texts << m->index(r, 0).data().toString();
        }
    }
    // Labels and headers without text would only add empty entries, so they are dropped before
    // callers look for words.
    texts.removeAll(QString());
    return texts;
}

QStringList buttons(QWidget& window) {
    QStringList texts;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&window)) texts << b->text();
    // Sorted so that the comparison does not depend on layout order: "&Sim" and "&Não" become
    // {"&Não", "&Sim"}.
    texts.sort();
    return texts;
}

QStringList lineEditMenu(QWidget& window) {
    QStringList texts;
    auto* edit = window.findChild<QLineEdit*>();
    if (!edit) return texts;
    // The menu is built on demand and is owned here, so unique_ptr frees it when the function
    // returns.
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

// The expected texts for one LANGUAGE value. Confirmation, input and menu are compared exactly and
// in order. Print and file are only required to be present.
struct Expected {
    int language;
    QStringList confirmation, input, menu, print, file;
};

const Expected kExpected[] = {
    {1,
     {"&Não", "&Sim"},
     {"Cancelar", "OK"},
     {"&Desfazer", "&Refazer", "Recor&tar", "&Copiar", "C&olar", "Excluir", "Selecionar tudo"},
     {"Impressora", "&Nome:", "P&ropriedades", "&Imprimir", "Cancelar"},
     {"&Nome do arquivo:", "&Salvar", "Cancelar", "Nome", "Tamanho", "Computador"}},
    {2,
     {"&No", "&Sí"},
     {"Aceptar", "Cancelar"},
     {"&Deshacer", "&Rehacer", "Cor&tar", "&Copiar", "&Pegar", "Borrar", "Seleccionar todo"},
     {"Impresora", "&Nombre:", "P&ropiedades", "Im&primir", "Cancelar"},
     {"&Nombre de fichero:", "&Guardar", "Cancelar", "Nombre", "Tamaño", "Equipo"}},
    {3,
     {"&No", "&Yes"},
     {"Cancel", "OK"},
     {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"},
     {"Printer", "&Name:", "P&roperties", "&Print", "Cancel"},
     {"File &name:", "&Save", "Cancel", "Name", "Size", "Computer"}},
};

using SessionLanguage = vx::test::ExportFixture;

TEST_F(SessionLanguage, QtTextsOfTheModuleDialogsFollowItWhateverTheSystemLocale) {
    const QLocale saved;
    // With the default locale set to C, any translated text can only come from the session's
    // language.
    QLocale::setDefault(QLocale::c());  // a machine installed with LANG=C
    // The English row also serves as the list of words that must not appear in a Portuguese or
    // Spanish session.
    const Expected& english = kExpected[2];
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.language);
        // The language is placed in the session table before the module is loaded and attached, so
        // the module finds it when the host hands over the connection.
        fx_.db.exec("INSERT INTO VOREX.VOREX_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '" +
                    std::to_string(e.language) + "', 1);");
        // A fresh module is loaded for each language and unloaded at the end of the round.
        vx::test::LoadedModule module;
        module.dbSync(0, fx_.handle, 0);
        ModalDriver driver;
        std::map<QString, QStringList> seen;

        driver.when(QStringLiteral("F_Equipe"), [&](QWidget& browse) {
            auto* grid = browse.findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
            ASSERT_NE(grid, nullptr);
            // A current row gives Ctrl+Del a record to confirm. Answering No keeps it.
            grid->setCurrentIndex(grid->model()->index(0, 0));
            grid->setFocus();
            driver.when(QStringLiteral("QMessageBox"), [&](QWidget& box) {
                seen["confirmation"] = buttons(box);
                vx::test::answer(box, QMessageBox::No);
            });
            QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);

            // The message box was the active window, so the list is made active again before the
            // next shortcut.
            QApplication::setActiveWindow(&browse);
            driver.when(QStringLiteral("F_FiltroGlobal"), [&](QWidget& filter) {
                // The first field is selected before SpeedButton3 opens the value box named
                // InputBox.
                filter.findChild<QListWidget*>(QStringLiteral("ListFieldWhere"))->setCurrentRow(0);
                driver.when(QStringLiteral("InputBox"), [&](QWidget& input) {
                    seen["input"] = buttons(input);
                    seen["menu"] = lineEditMenu(input);
                    static_cast<QDialog&>(input).reject();
                });
                filter.findChild<QAbstractButton*>(QStringLiteral("SpeedButton3"))->click();
                // This click runs only after the InputBox step has rejected the value box.
                // B_Cancela then closes the filter without applying it.
                filter.findChild<QAbstractButton*>(QStringLiteral("B_Cancela"))->click();
            });
            QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);

            QApplication::setActiveWindow(&browse);
            driver.when(QStringLiteral("F_Preview"), [&](QWidget& preview) {
                // Each nested step is registered just before its button is clicked. The click
                // returns only once that dialog has been rejected.
                driver.when(QStringLiteral("PrintDialog"), [&](QWidget& print) {
                    seen["print"] = visibleTexts(print);
                    static_cast<QDialog&>(print).reject();
                });
                preview.findChild<QAbstractButton*>(QStringLiteral("B_Imprimir"))->click();
                driver.when(QStringLiteral("PdfFileDialog"), [&](QWidget& file) {
                    seen["file"] = visibleTexts(file);
                    static_cast<QDialog&>(file).reject();
                });
                preview.findChild<QAbstractButton*>(QStringLiteral("B_SalvarPdf"))->click();
                driver.when(QStringLiteral("CsvFileDialog"), [&](QWidget& file) {
                    seen["csv"] = visibleTexts(file);
                    static_cast<QDialog&>(file).reject();
                });
                preview.findChild<QAbstractButton*>(QStringLiteral("B_SalvarCsv"))->click();
                // After the three dialogs, the preview is closed so that B_Print returns and
                // B_Sair can end the screen.
                static_cast<QDialog&>(preview).reject();
            });
            browse.findChild<QAbstractButton*>(QStringLiteral("B_Print"))->click();
            browse.findChild<QAbstractButton*>(QStringLiteral("B_Sair"))->click();
        });
        // Flag 1 opens the screen modally, so every step above runs inside this call.
        module.exported<ExEquipe>("ex_equipe")(0, 1);
        EXPECT_EQ(driver.pending(), 0);
        // Checks which Qt translations the module installed for this session.
        EXPECT_EQ(vx::ui::qtTranslationsLanguage(), vx::ui::interfaceLanguageOf(e.language));

        EXPECT_EQ(seen["confirmation"], e.confirmation);
        EXPECT_EQ(seen["input"], e.input);
        EXPECT_EQ(seen["menu"], e.menu);
        // The print and file dialogs show more than these texts, such as printer names and files,
        // so only presence is required.
        for (const QString& text : e.print) EXPECT_TRUE(seen["print"].contains(text)) << text.toStdString();
        for (const QString& text : e.file) EXPECT_TRUE(seen["file"].contains(text)) << text.toStdString();
        // The CSV save dialog must show the same texts as the PDF one.
        for (const QString& text : e.file) EXPECT_TRUE(seen["csv"].contains(text)) << text.toStdString();
        if (e.language == english.language) continue;
        // Not one English word of those dialogs in a Portuguese or Spanish session.
        for (const char* dialog : {"print", "file", "csv"})
            for (const QString& word : dialog == QLatin1String("print") ? english.print : english.file)
                EXPECT_FALSE(seen[dialog].contains(word)) << dialog << ": " << word.toStdString();
    }
    // Restores the locale and the Portuguese translations, which the last, English round would
    // otherwise leave behind.
    QLocale::setDefault(saved);
    vx::ui::installQtTranslations(vx::ui::InterfaceLanguage::Portuguese);
}

}  // namespace
