// Price reading and money text of the value reports, and the header's long date.
#include <gtest/gtest.h>

#include "catalog/report/long_date.h"
#include "catalog/report/price_value.h"

namespace shelvix::catalog::report {
namespace {

// Accepted: leading blanks, an optional sign, digits with at most one dot and at least one digit
// somewhere, and an optional exponent that has digits. Anything else, such as a trailing blank, a
// comma, a currency sign or a bare "." or "1e", yields 0 rather than a partial number; "12abc"
// gives 0, not 12.
TEST(PriceValue, ReadsTheFormsPeopleTypeAndNothingElse) {
  struct Case {
    const char* text;
    double value;
  } const cases[] = {
      {"", 0},      {"12.50", 12.5}, {".50", 0.5},     {"5.", 5},          {"-.5", -0.5}, {"  7", 7},
      {"+3", 3},    {"1e2", 100},    {"2.5E-1", 0.25}, {"12abc", 0},       {"abc", 0},    {"1,50", 0},
      {"1.2.3", 0}, {".", 0},        {"-", 0},         {"e5", 0},          {"1e", 0},     {"$5", 0},
      {"5 ", 0},    {"0.1", 0.1},    {"-0", 0},        {"999999", 999999},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(priceValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(MoneyText, TwoDecimalsNoPaddingNoSeparators) {
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {12.5, "12.50"},     {10000, "10000.00"},         {0, "0.00"},      {-0.5, "-0.50"},
      {0.1 + 0.2, "0.30"}, {1234567.891, "1234567.89"}, {-0.001, "0.00"}, {99.999, "100.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(moneyText(c.value), c.text) << c.value;
}

// The three English patterns all give "Weekday, Month Nth, Year". The suffix is st for 1, 21 and
// 31, nd for 2 and 22, rd for 3 and 23, and th for 11, 12 and 13. DD-MM-YYYY gives Italian and
// DD.MM.YYYY gives German with "1.", whose ä is the single byte \xE4.
TEST(LongDate, EnglishOrdinalsAndTheOtherLanguages) {
  using storage::expr::DateFormat;
  struct Case {
    const char* pattern;
    int y, m, d;
    const char* text;
  } const cases[] = {
      {"MM/DD/YYYY", 2026, 12, 11, "Friday, December 11th, 2026"},
      {"MM/DD/YYYY", 2026, 1, 1, "Thursday, January 1st, 2026"},
      {"YYYY-MM-DD", 2026, 2, 2, "Monday, February 2nd, 2026"},
      {"DD/MM/YYYY", 2026, 3, 3, "Tuesday, March 3rd, 2026"},
      {"MM/DD/YYYY", 2026, 3, 21, "Saturday, March 21st, 2026"},
      {"MM/DD/YYYY", 2026, 3, 22, "Sunday, March 22nd, 2026"},
      {"MM/DD/YYYY", 2026, 3, 23, "Monday, March 23rd, 2026"},
      {"MM/DD/YYYY", 2026, 3, 31, "Tuesday, March 31st, 2026"},
      {"MM/DD/YYYY", 2026, 3, 11, "Wednesday, March 11th, 2026"},
      {"MM/DD/YYYY", 2026, 3, 12, "Thursday, March 12th, 2026"},
      {"MM/DD/YYYY", 2026, 3, 13, "Friday, March 13th, 2026"},
      {"DD-MM-YYYY", 2026, 12, 11, "Venerdi 11 Dicembre 2026"},
      {"DD.MM.YYYY", 2026, 3, 1, "Sonntag, 1. M\xE4rz 2026"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(longDate({c.y, c.m, c.d}, DateFormat::fromSystemPattern(c.pattern)), c.text) << c.pattern;
}

}  // namespace
}  // namespace shelvix::catalog::report
