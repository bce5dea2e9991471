/*
 * Keeps the registered forms with their caption tables and re-captions them when the active
 * language changes. Registering applies the form's table at once. Entries hold guarded pointers,
 * so destroyed forms are pruned before each re-captioning instead of when they go.
 */
#include "platform/ui/LangDispatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace vx::ui {

LangDispatcher::LangDispatcher(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

void LangDispatcher::setActiveLanguage(int language) {
    // Any number becomes the active language; one without captions (outside
    // 1..languages) re-captions nothing, so the forms keep what they show.
    active_ = language;
    // A QPointer turns null when its object is destroyed; those entries are removed before any
    // form is touched.
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [](const Entry& e) { return e.form.isNull(); }),
                 forms_.end());
    for (const Entry& e : forms_) apply(e.form, e.table);
}

void LangDispatcher::registerForm(QObject* form, CaptionTable table) {
    // Registering a form again replaces its table rather than adding a second entry.
    unregisterForm(form);
    forms_.push_back({form, std::move(table)});
    apply(form, forms_.back().table);
}

void LangDispatcher::unregisterForm(QObject* form) {
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [form](const Entry& e) { return e.form == form; }),
                 forms_.end());
}

void LangDispatcher::apply(QObject* form, const CaptionTable& table) const {
    for (const auto& [name, captions] : table) {
        // The captions of a component are indexed by language from 1: with active_ 2 it takes
        // captions[1]. With active_ 3 and only two captions, the component is skipped.
        if (active_ < 1 || active_ > captions.size()) continue;
        // The form answers to its own name; otherwise the first descendant of that name, searched
        // recursively.
        QObject* component = form->objectName() == name ? form : form->findChild<QObject*>(name);
        if (component) setCaption(component, captions.at(active_ - 1));
    }
}

void LangDispatcher::setCaption(QObject* component, const QString& caption) {
    // Actions and menus are tested before widgets, so a menu gets a title rather than a window
    // title. A widget that matches none of the types gets a window title only when it is a window.
    if (auto* a = qobject_cast<QAction*>(component)) a->setText(caption);
    else if (auto* m = qobject_cast<QMenu*>(component)) m->setTitle(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(component)) b->setText(caption);
    else if (auto* l = qobject_cast<QLabel*>(component)) l->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(component)) g->setTitle(caption);
    else if (auto* w = qobject_cast<QWidget*>(component); w && w->isWindow()) w->setWindowTitle(caption);
}

}  // namespace vx::ui
