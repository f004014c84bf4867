// Whether a stored memo is whole before the tool hands its bytes out. The
// engine reads a memo whose stored length runs past the end of the memo file up
// to that end, which is right for a reader that must not fail, but gives the
// memos of other records stored behind it: a command that copies a memo out
// checks first and reports the damage instead.
#pragma once

#include <string>

#include "storage/component/field.h"

namespace shelvix::tools {

// Throws ToolFailure ("memo block N is damaged: ...") when the memo of `field`
// in the current record has a block header whose stored length runs past the
// end of the memo file. A memo without block header (dBase III) has no stored
// length and passes. `table` is the table's file name (ANSI), `version` its
// header's version byte.
void requireWholeMemo(const std::string& table, std::uint8_t version, const storage::Field& field);

// Throws ToolFailure when the table's memo file is too short to hold its own
// header (an empty file, one cut short): a write would lay a memo over the
// place of the header and leave the file unreadable.
void requireMemoHeader(const std::string& table, std::uint8_t version);

}  // namespace shelvix::tools
