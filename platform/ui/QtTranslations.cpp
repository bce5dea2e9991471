#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace vx::ui {

bool installQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // One translator per application object, owned by it and found by name.
    const QString name = QStringLiteral("QtTranslations");
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return true;
    auto translator = std::make_unique<QTranslator>();
    translator->setObjectName(name);
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setParent(app);  // Qt parent ownership from here on
    QCoreApplication::installTranslator(translator.release());
    return true;
}

}  // namespace vx::ui
