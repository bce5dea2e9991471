/*
 * Reads the INI translation file into language sections, each a key-to-text map, and answers
 * lookups from the section chosen by index. A load parses into a local list and replaces the held
 * one only once the file has been read, then goes back to the first language. Lookups return the
 * caller's built-in text when inactive, when no sections are held, or when the key is missing.
 */
#include "platform/ui/GridLocalizer.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace vx::ui {

GridLocalizer::GridLocalizer(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("cxLocalizer")); }

bool GridLocalizer::loadFromFile(const QString& path) {
    QFile file(path);
    // Returning here leaves the languages and choice of the previous load untouched.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    std::vector<Section> sections;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // For example, "[ English ]" gives the section name "English": the brackets are
            // dropped, then the name is trimmed.
            sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' or starting with it, and key lines before any section header.
        if (eq <= 0 || sections.empty()) continue;
        // Only the key is trimmed, so the text keeps its spaces. A repeated key takes the later
        // line.
        sections.back().texts[line.left(eq).trimmed()] = line.mid(eq + 1);
    }
    sections_ = std::move(sections);
    index_ = 0;
    return true;
}

QStringList GridLocalizer::languages() const {
    QStringList names;
    for (const Section& s : sections_) names << s.name;
    return names;
}

void GridLocalizer::setLanguageIndex(int index) {
    if (sections_.empty()) return;
    // With three sections, 7 becomes 2 and -1 becomes 0. With none, the index stays.
    index_ = std::clamp(index, 0, static_cast<int>(sections_.size()) - 1);
}

QString GridLocalizer::text(const QString& key, const QString& builtin) const {
    if (!active_ || sections_.empty()) return builtin;
    const auto& texts = sections_[static_cast<std::size_t>(index_)].texts;
    const auto it = texts.find(key);
    return it == texts.end() ? builtin : it->second;
}

}  // namespace vx::ui
