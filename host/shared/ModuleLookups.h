#pragma once
// What a host may ask of the module's shared lookup dialogs without knowing
// their classes: each dialog is a window of the module's application object,
// found by its form name, and opened through Qt's meta-object system by the
// method names below (DirectConnection, on the user-interface thread). A
// failure inside is shown by the module's own error dialog.

namespace vx::host::lookups {

// Form names of the module-wide instances.
inline constexpr const char* kPesquisaGlobal = "F_PesquisaGlobal";
inline constexpr const char* kPesquisaGlobal2 = "F_PesquisaGlobal2";
inline constexpr const char* kPesquisaGlobal5 = "F_PesquisaGlobal5";
inline constexpr const char* kPesquisaGlobal5Report = "F_PesquisaGlobal5Report";

// F_PesquisaGlobal: QVariant pickRow(QString sql, int resultField, bool wordSearch)
//   (with word search the statement compares a column with the parameter :WordSearch)
// F_PesquisaGlobal2: QVariant pickRow(QString sql, int resultField, int defaultField, int defaultOperator, bool wordSearch)
// F_PesquisaGlobal5: QVariant pickRow(QString sql, int resultField, int defaultField, int defaultOperator, bool wordSearch,
//                                     QString orderField)
// F_PesquisaGlobal5Report: QVariant pickRows(QString sql, int resultField, bool multipleSelection)
//   (a QStringList, or null when cancelled); void toggleTick(int row) ticks a row while it shows.
// Each returns the chosen value, or null when the user cancels.
inline constexpr const char* kPickRow = "pickRow";
inline constexpr const char* kPickRows = "pickRows";
inline constexpr const char* kToggleTick = "toggleTick";

}  // namespace vx::host::lookups
