#pragma once
// Qt's own texts (the file dialog's buttons and labels, the standard buttons)
// in the user's language: the translations Qt ships for the default locale.

namespace vx::ui {

// Installs Qt's translations for QLocale() in the running application, once.
// Returns whether a translation was found; without one Qt's texts stay in English.
bool installQtTranslations();

}  // namespace vx::ui
