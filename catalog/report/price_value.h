// Prices as the value reports read and write them. The tables keep a price as
// up to six characters of free text, so reading is lenient about the forms
// people type (".50", "5.", "-.5") and strict about everything else: a text
// that is not a number as a whole is worth 0 ("12abc" is 0, not 12).
#pragma once

#include <string>
#include <string_view>

namespace shelvix::catalog::report {

// The price field's text (without trailing blanks) as a number: empty is 0; a
// leading "." or "-." gets its "0"; one trailing "." is dropped; then leading
// blanks, a sign, digits with one "." and an exponent make a number, and
// anything else gives 0. Never locale-dependent.
double priceValue(std::string_view text);

// Fixed-point with exactly two decimals, "." as the point, no thousands
// separator or padding: 12.5 -> "12.50", 10000 -> "10000.00". A value halfway
// between two cents is rounded as its binary value lies (round-half-even when
// it is exactly halfway).
std::string moneyText(double value);

}  // namespace shelvix::catalog::report
