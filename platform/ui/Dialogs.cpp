/*
 * Implements the two Dialogs back ends. QtDialogs builds a modal QMessageBox or QInputDialog over
 * the active window and turns its result into an Answer or an optional text. ScriptedDialogs logs
 * each request and replies from queues filled in advance by answer() and input(), taken in order.
 * Both give the same reply when a box ends without a choice, so code under test sees what a real
 * box would give.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/QtTranslations.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace vx::ui {

Answer QtDialogs::messageBox(MessageKind kind, Buttons buttons, const QString& text) {
    installQtTranslations();  // the standard buttons in the session's language
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    switch (kind) {
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Any other result of exec counts as Ok for a lone Ok button and as Cancel for the other
    // button sets.
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

std::optional<QString> QtDialogs::inputBox(const QString& caption, const QString& prompt, const QString& value) {
    installQtTranslations();  // OK, Cancel and the text's menu in the session's language
    QInputDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(value);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

Answer ScriptedDialogs::messageBox(MessageKind kind, Buttons buttons, const QString& text) {
    shown_.push_back({kind, buttons, text});
    // With no scripted answer left, the reply matches a real box that ended without a choice.
    if (answers_.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& caption, const QString& prompt, const QString& value) {
    asked_.push_back({caption, prompt, value});
    if (inputs_.empty()) return std::nullopt;
    std::optional<QString> v;
    // A queued nullopt plays a Cancel; swap moves the queued text out before its entry is dropped.
    v.swap(inputs_.front());
    inputs_.pop_front();
    return v;
}

}  // namespace vx::ui
