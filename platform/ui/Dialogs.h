#pragma once
// Message and input boxes. Every box the application shows goes through the
// application object's Dialogs, so that tests can script the answers and
// check the exact text, kind and buttons shown.

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace vx::ui {

enum class MessageKind { Warning, Information, Confirmation, Error };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer messageBox(MessageKind kind, Buttons buttons, const QString& text) = 0;
    // OK gives the text; Cancel gives nothing.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& value) = 0;
};

// The real boxes (QMessageBox, QInputDialog).
class QtDialogs : public Dialogs {
public:
    Answer messageBox(MessageKind kind, Buttons buttons, const QString& text) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& value) override;
};

// Boxes answered from a script, with a log of what was shown.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        MessageKind kind;
        Buttons buttons;
        QString text;
    };
    struct Asked {
        QString caption, prompt, value;
    };

    void answer(Answer a) { answers_.push_back(a); }
    void input(std::optional<QString> text) { inputs_.push_back(std::move(text)); }

    Answer messageBox(MessageKind kind, Buttons buttons, const QString& text) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& value) override;

    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<Asked>& asked() const { return asked_; }
    void clear() {
        shown_.clear();
        asked_.clear();
    }

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::vector<Shown> shown_;
    std::vector<Asked> asked_;
};

}  // namespace vx::ui
