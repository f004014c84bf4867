// The text form in which a table's fields are declared: one line per field,
// "name, type, width, decimals", e.g. "title, C, 30, 0". Parsing is forgiving
// in the numbers and strict in the shape (exactly three commas); definitions are
// then corrected to what a dBase table can hold, and every correction is
// reported so that the author of the definition learns of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine/engine.h"

namespace shelvix::storage {

struct DbfFieldLine {
  std::string name;  // as given, cut to 10 characters
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// Parses one line; nullopt unless it has exactly three commas.
std::optional<DbfFieldLine> parseDbfFieldLine(std::string_view line);

// Reads a width or decimals item: a leading "+", thousands separators, "$" and
// everything after a blank are ignored; empty or unreadable is 0; clamped to
// -32768..32767.
int parseDbfNumber(std::string_view item);

// The corrected definition, and the warning text when anything changed
// (`component` names the table component in the message).
DbfFieldLine correctDbfField(const DbfFieldLine& given, const std::string& component, std::string& warning);

// One "name, type, width, decimals" line per field of an open table, as a
// table's structure is written back into a definition (names in lower case).
std::string dbfFieldLineOf(const FieldInfo& field);

}  // namespace shelvix::storage
