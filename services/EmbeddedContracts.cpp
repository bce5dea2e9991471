#include "services/EmbeddedContracts.h"

#include <QByteArray>

namespace vx::services {
namespace {

// Whether `text` has a line "unit <name>" (with nothing but blanks or a comment after the name).
bool declaresUnit(std::string_view text, std::string_view name) {
    std::size_t pos = 0;
    while ((pos = text.find("unit ", pos)) != std::string_view::npos) {
        const bool lineStart = pos == 0 || text[pos - 1] == '\n';
        std::size_t p = pos + 5;
        pos += 5;
        if (!lineStart) continue;
        while (p < text.size() && text[p] == ' ') ++p;
        if (text.substr(p, name.size()) != name) continue;
        p += name.size();
        if (p == text.size() || text[p] == ' ' || text[p] == '\r' || text[p] == '\n' || text[p] == '#') return true;
    }
    return false;
}

}  // namespace

const EmbeddedContract* contractDeclaringUnit(QStringView unitName) {
    const QByteArray name = unitName.toUtf8();
    const std::string_view wanted(name.constData(), static_cast<std::size_t>(name.size()));
    // The usual file name is the unit's; any other file that declares the unit is found by its text.
    const QByteArray fileName = '/' + name + ".contract";
    for (const EmbeddedContract& c : embeddedContracts()) {
        const QByteArray path = '/' + QByteArray(c.path);
        if (path.endsWith(fileName) && declaresUnit(c.text, wanted)) return &c;
    }
    for (const EmbeddedContract& c : embeddedContracts())
        if (declaresUnit(c.text, wanted)) return &c;
    return nullptr;
}

}  // namespace vx::services
