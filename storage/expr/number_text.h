// Numbers as text: reading the number written in a text (VAL, and the stored
// form of N and F fields) and writing one right-aligned in a fixed width (STR).
// Both are independent of the C locale, so a program that sets a locale with a
// decimal comma reads and writes "." all the same.
#pragma once

#include <cstddef>

namespace shelvix::storage::expr {

// The number at the start of the text after leading blanks: an optional sign,
// digits with at most one ".", and an exponent ("E" with an optional sign and
// digits). Whatever follows is ignored; no digits at all give 0.
double readNumber(const char* text, std::size_t length);

// `value` with `decimals` decimals (0 or more), right-aligned in `width`
// characters (0..255) written to `out`; `width` asterisks when it does not fit or
// is not a number. Returns `width`.
std::size_t writeNumber(double value, int width, int decimals, char* out);

// A double cut toward zero to a count that is safe to use as a length or
// position: NaN gives 0, and the result is clamped to +-1e6.
int wholeCount(double value);

}  // namespace shelvix::storage::expr
