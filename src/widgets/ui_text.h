#pragma once

#include "string_table.h"

#include <QString>
#include <cstdio>

// A text of the string table as the windows show it.
inline QString loadText(int id) { return QString::fromStdString(strings::loadString(id)); }

// A text of the string table with its printf-style fields filled in. The
// format comes from the table only, never from outside input.
template <typename... Args>
QString formatText(int id, Args... args) {
    return QString::asprintf(strings::loadString(id).c_str(), args...);
}

// A message box's text written to standard error as well, where the log of
// whatever started the program keeps it after the box has gone.
inline void copyToStandardError(const QString& message) { std::fprintf(stderr, "%s\n", qUtf8Printable(message)); }
