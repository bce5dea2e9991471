#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVariant>

#include <cstring>
#include <memory>

namespace vx::ui {

namespace {

// Names under which the application object finds its translators again.
constexpr const char* kQtFile = "QtTranslations";
constexpr const char* kCompletion = "QtTranslationsCompletion";
// The application's property that remembers the language installed.
constexpr const char* kLanguageProperty = "vxInterfaceLanguage";

struct MissingText {
    const char* context;
    const char* source;
    const char* text;
};

// Texts that the dialogs of a session show and that Qt's own files leave in
// English (checked against the files of Qt 6.4: the type "Folder" of the file
// dialog in both languages, the page range and two-sided printing of the
// print dialog in Spanish).
constexpr MissingText kPortuguese[] = {
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
};

constexpr MissingText kSpanish[] = {
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QPrintSettingsOutput", "Pages", "Páginas"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indique páginas o intervalos separados por comas. Un intervalo son dos números separados por un guion. "
     "Ej.: 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Impresión a doble cara"},
    {"QPrintSettingsOutput", "Off", "Desactivada"},
    {"QPrintSettingsOutput", "Long side binding", "Encuadernación por el lado largo"},
    {"QPrintSettingsOutput", "Short side binding", "Encuadernación por el lado corto"},
    {"QPrintPropertiesWidget", "Advanced", "Avanzado"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Hay conflictos en algunas opciones. Corríjalos."},
};

template <std::size_t N>
QString lookUp(const MissingText (&table)[N], const char* context, const char* source) {
    for (const MissingText& t : table)
        if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0) return QString::fromUtf8(t.text);
    return {};
}

// Consulted after Qt's own file (installed before it): answers only what that file lacks.
class CompletionTranslator : public QTranslator {
public:
    explicit CompletionTranslator(InterfaceLanguage language) : language_(language) {
        setObjectName(QLatin1String(kCompletion));
    }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (!context || !sourceText) return {};
        return missingQtText(language_, context, sourceText);
    }
    bool isEmpty() const override { return false; }

private:
    InterfaceLanguage language_;
};

QString qtFileSuffix(InterfaceLanguage language) {
    switch (language) {
    case InterfaceLanguage::Portuguese: return QStringLiteral("pt_BR");
    case InterfaceLanguage::Spanish: return QStringLiteral("es");
    case InterfaceLanguage::English: break;
    }
    return {};
}

void removeTranslator(QCoreApplication& app, const char* name) {
    if (auto* t = app.findChild<QTranslator*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;  // a child of the application object, removed before it goes
    }
}

}  // namespace

InterfaceLanguage interfaceLanguageOf(int number) {
    switch (number) {
    case 2: return InterfaceLanguage::Spanish;
    case 3: return InterfaceLanguage::English;
    default: return InterfaceLanguage::Portuguese;
    }
}

QString missingQtText(InterfaceLanguage language, const char* context, const char* sourceText) {
    switch (language) {
    case InterfaceLanguage::Portuguese: return lookUp(kPortuguese, context, sourceText);
    case InterfaceLanguage::Spanish: return lookUp(kSpanish, context, sourceText);
    case InterfaceLanguage::English: break;
    }
    return {};
}

InterfaceLanguage qtTranslationsLanguage() {
    const auto* app = QCoreApplication::instance();
    const QVariant chosen = app ? app->property(kLanguageProperty) : QVariant();
    return chosen.isValid() ? interfaceLanguageOf(chosen.toInt()) : InterfaceLanguage::Portuguese;
}

bool installQtTranslations(InterfaceLanguage language) {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    const bool english = language == InterfaceLanguage::English;
    const bool inPlace = app->property(kLanguageProperty).isValid() && qtTranslationsLanguage() == language &&
                         (english || app->findChild<QTranslator*>(QLatin1String(kQtFile), Qt::FindDirectChildrenOnly));
    if (inPlace) return true;
    removeTranslator(*app, kQtFile);
    removeTranslator(*app, kCompletion);
    app->setProperty(kLanguageProperty, static_cast<int>(language));
    if (english) return true;  // Qt's texts are written in English

    // The completion first: translators installed later are asked first.
    auto completion = std::make_unique<CompletionTranslator>(language);
    completion->setParent(app);  // Qt parent ownership from here on
    QCoreApplication::installTranslator(completion.release());
    auto qtFile = std::make_unique<QTranslator>();
    qtFile->setObjectName(QLatin1String(kQtFile));
    // By file name, not by QLocale(): the system locale does not decide.
    if (!qtFile->load(QStringLiteral("qtbase_") + qtFileSuffix(language),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    qtFile->setParent(app);  // Qt parent ownership from here on
    QCoreApplication::installTranslator(qtFile.release());
    return true;
}

bool installQtTranslations() { return installQtTranslations(qtTranslationsLanguage()); }

}  // namespace vx::ui
