// Qt's own texts follow the session's interface language, whatever the
// system locale: the real message and input boxes, a text field's menu and
// the texts that Qt's files lack and ours complete.
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtTranslations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <memory>

using vx::ui::InterfaceLanguage;

namespace {

// The C locale for the test's length, as on a server installed with LANG=C;
// Portuguese again afterwards, as a session without a language has it.
struct CLocaleSession {
    QLocale saved;
    CLocaleSession() { QLocale::setDefault(QLocale::c()); }
    ~CLocaleSession() {
        QLocale::setDefault(saved);
        vx::ui::installQtTranslations(InterfaceLanguage::Portuguese);
    }
};

// The texts of the buttons of the next modal window, which is then rejected.
QStringList buttonsOfNextModal(const std::function<void()>& open) {
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        poll.stop();
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(modal)) texts << b->text();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click()
                                                                                         : box->reject();
        else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    poll.start();
    open();
    texts.sort();
    return texts;
}

// The captions of a text field's context menu, without their shortcuts.
QStringList contextMenuOfALineEdit() {
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

struct LanguageCase {
    InterfaceLanguage language;
    QStringList confirmation;  // Yes, No, Cancel sorted
    QStringList input;         // OK, Cancel sorted
    QStringList menu;          // Undo ... Select All
    const char* folder;        // the type of a folder in the file dialog
    const char* pages;         // the print dialog's page range
};

const LanguageCase kLanguages[] = {
    {InterfaceLanguage::Portuguese,
     {"&Não", "&Sim", "Cancelar"},
     {"Cancelar", "OK"},
     {"&Desfazer", "&Refazer", "Recor&tar", "&Copiar", "C&olar", "Excluir", "Selecionar tudo"},
     "Pasta",
     "Páginas"},
    {InterfaceLanguage::Spanish,
     {"&No", "&Sí", "Cancelar"},
     {"Aceptar", "Cancelar"},
     {"&Deshacer", "&Rehacer", "Cor&tar", "&Copiar", "&Pegar", "Borrar", "Seleccionar todo"},
     "Carpeta",
     "Páginas"},
    {InterfaceLanguage::English,
     {"&No", "&Yes", "Cancel"},
     {"Cancel", "OK"},
     {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"},
     "Folder",
     "Pages"},
};

}  // namespace

TEST(QtTranslations, QtTextsSpeakTheSessionLanguageWhateverTheSystemLocale) {
    const CLocaleSession cLocale;
    vx::ui::QtDialogs boxes;
    // In an order that switches from every language to every other.
    for (const int index : {2, 1, 0, 2, 0, 1}) {
        const LanguageCase& c = kLanguages[index];
        SCOPED_TRACE(static_cast<int>(c.language));
        ASSERT_TRUE(vx::ui::installQtTranslations(c.language));
        EXPECT_EQ(vx::ui::qtTranslationsLanguage(), c.language);
        EXPECT_EQ(buttonsOfNextModal([&] {
                      boxes.messageBox(vx::ui::MessageKind::Confirmation, vx::ui::Buttons::YesNoCancel,
                                       QStringLiteral("Deseja excluir registro?"));
                  }),
                  c.confirmation);
        EXPECT_EQ(buttonsOfNextModal([&] { boxes.inputBox(QStringLiteral("Valor igual a"), {}, {}); }), c.input);
        EXPECT_EQ(contextMenuOfALineEdit(), c.menu);
        // Texts that Qt's own files lack.
        EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                  QString::fromUtf8(c.folder));
        EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), QString::fromUtf8(c.pages));
    }
}

TEST(QtTranslations, ABoxShownBeforeAnySessionSpeaksPortuguese) {
    const CLocaleSession cLocale;
    // The application forgets any language chosen earlier.
    qApp->setProperty("vxInterfaceLanguage", QVariant());
    vx::ui::installQtTranslations(InterfaceLanguage::English);
    qApp->setProperty("vxInterfaceLanguage", QVariant());
    EXPECT_EQ(vx::ui::qtTranslationsLanguage(), InterfaceLanguage::Portuguese);
    vx::ui::QtDialogs boxes;
    EXPECT_EQ(buttonsOfNextModal([&] {
                  boxes.messageBox(vx::ui::MessageKind::Confirmation, vx::ui::Buttons::YesNo, QStringLiteral("?"));
              }),
              (QStringList{"&Não", "&Sim"}));
}

TEST(QtTranslations, TheHandedOverNumberNamesTheLanguage) {
    const std::pair<int, InterfaceLanguage> cases[] = {
        {1, InterfaceLanguage::Portuguese}, {2, InterfaceLanguage::Spanish},    {3, InterfaceLanguage::English},
        {0, InterfaceLanguage::Portuguese}, {4, InterfaceLanguage::Portuguese}, {-1, InterfaceLanguage::Portuguese}};
    for (const auto& [number, language] : cases) EXPECT_EQ(vx::ui::interfaceLanguageOf(number), language) << number;
}
