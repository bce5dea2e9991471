#pragma once
// Switches the captions of registered forms between the application's
// languages (1 Portuguese, 2 Spanish, 3 English). A form registers a table
// of component names and their caption per language; changing the active
// language re-captions every registered form.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace vx::ui {

// Component name -> caption per language, in the dispatcher's language order.
using CaptionTable = std::map<QString, QStringList>;

class LangDispatcher : public QObject {
    Q_OBJECT

public:
    explicit LangDispatcher(QObject* owner = nullptr);

    const QStringList& languages() const { return languages_; }
    int activeLanguage() const { return active_; }
    // 1-based. A number outside the list is taken as the active language all
    // the same; it has no captions, so the forms keep those they show.
    void setActiveLanguage(int language);

    void registerForm(QObject* form, CaptionTable table);
    void unregisterForm(QObject* form);

    // Sets the caption of a component (window title, button or label text, action or menu text).
    static void setCaption(QObject* component, const QString& caption);

private:
    void apply(QObject* form, const CaptionTable& table) const;

    QStringList languages_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    int active_ = 1;
    struct Entry {
        QPointer<QObject> form;
        CaptionTable table;
    };
    std::vector<Entry> forms_;
};

}  // namespace vx::ui
