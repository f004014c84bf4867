// The value rules of the definition file: blank trimming (spaces only: tabs are
// text), the leading number of a value, flags and 16-bit numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shelvix::setup {

// Removes spaces (not tabs) at both ends.
std::string trimBlanks(std::string_view s);
// The number a value starts with: leading blanks and tabs skipped, an optional sign,
// digits, a decimal point with digits and an exponent, read as far as they go; 0
// when there is none.
double leadingNumber(std::string_view s);
// On when the leading number is not 0.
bool flagValue(std::string_view s);
// The leading number rounded half to even to a 16-bit integer. A number that does
// not fit throws std::out_of_range (a reading error: the definition file is wrong).
std::int16_t numberValue(std::string_view s);

// Case-insensitive find in ANSI text; npos when absent.
std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);
// Replaces every occurrence of `placeholder` (any case) by `text`, scanning on after
// each replacement so a text containing the placeholder cannot loop.
std::string replaceNoCase(std::string_view s, std::string_view placeholder, std::string_view text);

}  // namespace shelvix::setup
