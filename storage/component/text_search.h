// Text search over a table file: the records are read straight from the file in
// large blocks, converted to ANSI, and scanned case-insensitively for the text.
// A match counts only when it lies wholly inside one non-memo field (the
// requested one, when a field is given) of a visible record.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/engine/engine.h"

namespace shelvix::storage {

// Searches the current work area. `fieldNo` restricts the search on entry (0 or
// above the field count: any field) and holds the matching field on return (0:
// not found). On a match the work area stands on the record (GO); otherwise it
// goes back to the record that was current. Returns the record number or 0.
// Records that cannot be read end the search with the engine's error (213 for a
// file shorter than its record count), reported after the return to the record.
std::int32_t searchText(Engine& engine, std::string_view text, int& fieldNo, bool fromTop);

}  // namespace shelvix::storage
