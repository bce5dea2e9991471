#pragma once
// Qt's own texts (the standard buttons of message and input boxes, the file
// and print dialogs, the context menu of every text field) in the session's
// interface language, whatever the system locale says: a server installed
// with LANG=C still shows a Portuguese session in Portuguese. The files Qt
// ships are completed by a few texts of our own that they lack.

#include <QString>

namespace vx::ui {

// The interface languages of a session, numbered as a host hands them over.
enum class InterfaceLanguage { Portuguese = 1, Spanish = 2, English = 3 };

// The language of a number handed over by a host; any other number is
// Portuguese, the language of every text of the module.
InterfaceLanguage interfaceLanguageOf(int number);

// Installs Qt's translations for `language` in the running application,
// replacing those of a language installed before. False when Qt's file for
// the language is missing (its texts then stay in English).
bool installQtTranslations(InterfaceLanguage language);
// Installs the translations of the language chosen last (Portuguese until a
// session chooses one), unless they are in place already.
bool installQtTranslations();
// The language whose translations are in place (Portuguese before any).
InterfaceLanguage qtTranslationsLanguage();

// The text our own translations give for a Qt text that Qt's file for
// `language` lacks; empty when we have none.
QString missingQtText(InterfaceLanguage language, const char* context, const char* sourceText);

}  // namespace vx::ui
