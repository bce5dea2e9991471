#pragma once
// The contract files, compiled into the library at build time (generated source).

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <string_view>

namespace vx::services {

struct EmbeddedContract {
    const char* path;  // relative to contracts/, e.g. "WS_CEP.contract" or "cargas/WSCargas.contract"
    std::string_view text;
};

std::span<const EmbeddedContract> embeddedContracts();

// The embedded file that declares `unit <name>`; null when none does.
const EmbeddedContract* contractDeclaringUnit(QStringView unitName);

}  // namespace vx::services
