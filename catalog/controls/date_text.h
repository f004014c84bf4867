// The text the date edits write: ISO YYYY-MM-DD, which fits the 10-character
// date fields and sorts in date order. Reading is lenient about what older
// records hold (YYYYMMDD, or the engine's MM/DD/YYYY), so a date shown once is
// shown again; an empty text is no date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/component/field.h"

namespace shelvix::catalog::controls {

std::string isoDateText(const storage::CalendarDate& date);
// nullopt for empty or unreadable text (and for dates that do not exist).
std::optional<storage::CalendarDate> parseDateText(std::string_view text);

}  // namespace shelvix::catalog::controls
