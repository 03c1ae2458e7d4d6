#pragma once

#include <string>
#include <vector>

// Every caption, label, help text, warning and error of the program, loaded by id.
// Control ids and string ids share one numbering: the help text of a control is
// the string whose id equals the control's id.
namespace strings {

struct Entry {
    int id;
    std::string text;
};

// The text of the given id, or an empty string when the table has none.
const std::string& loadString(int id);

// True when the table holds a text for the id.
bool hasString(int id);

// The table as written, in source order, so that a check can see an id that was
// written twice (the lookup keeps only one of them).
const std::vector<Entry>& allEntries();

}  // namespace strings
