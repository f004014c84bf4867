// How Locate and Lookup compare a wanted value with a field of a record: both
// are written as the field's text (character fields padded to the field width,
// numbers in the field's width and decimals, logical values as "T" or "F",
// dates in the engine's short date format) and compared whole or, for a partial
// key, the field's text must begin with the value.
#pragma once

#include <string>
#include <string_view>

#include "storage/component/dataset.h"
#include "storage/component/field.h"

namespace shelvix::storage {

// The field's value in the record buffer as Locate compares it.
std::string locateFieldText(const Field& field);

// A wanted value written the way locateFieldText writes the field: dates are
// read in `dateFormat` (the dataset's) or as YYYYMMDD. With `partial` only as
// much as was given: character values are not padded, and numbers and dates are
// left as typed (numbers are then compared with the field's number without its
// leading blanks).
std::string locateValueText(const Field& field, std::string_view value, bool partial, const std::string& dateFormat);

// Whether the field holds the value under the options; case is ignored in the
// ANSI (Windows-1252) sense when the options say so.
bool locateMatches(const Field& field, std::string_view value, LocateOptions options, const std::string& dateFormat);

}  // namespace shelvix::storage
