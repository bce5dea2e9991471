#pragma once
// Texts of the grids and editors in the user's language, read from the
// translation file "traducaodevexpress.ini" next to the host's executable.
//
// File format: an INI text (UTF-8). Each section is one language, named as
// the user knows it ("[Português]", "[English]", ...), in the order of the
// file; its lines are "Key=Text". Keys are the grid texts we show:
//   NoDataToDisplay    shown in an empty grid
//   GroupByBox         the caption of the group-by area
//   CheckChecked / CheckUnchecked   the display of a check-box column
//   FilterRowInfo      the hint of the filter row
//   Yes / No / Ok / Cancel          editor buttons
// Unknown keys are kept but not used. A missing file, or a key the chosen
// language lacks, leaves the built-in text.

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace vx::ui {

class GridLocalizer : public QObject {
    Q_OBJECT

public:
    explicit GridLocalizer(QObject* owner = nullptr);

    // Loads a translation file; false when it cannot be read (nothing changes).
    bool loadFromFile(const QString& path);
    QStringList languages() const;
    // 0-based; clamped to the languages the file holds.
    void setLanguageIndex(int index);
    int languageIndex() const { return index_; }
    void setActive(bool on) { active_ = on && !sections_.empty(); }
    bool active() const { return active_; }

    // The text for `key` in the chosen language, or `builtin`.
    QString text(const QString& key, const QString& builtin) const;

private:
    struct Section {
        QString name;
        std::map<QString, QString> texts;
    };
    std::vector<Section> sections_;
    int index_ = 0;
    bool active_ = false;
};

}  // namespace vx::ui
