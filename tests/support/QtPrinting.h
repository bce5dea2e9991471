#pragma once
// GoogleTest prints Qt texts as text (and lists of them as lists of texts)
// in the messages of failed comparisons.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
