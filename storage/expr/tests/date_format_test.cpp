// Day numbers, date-format codes, DTOC's written forms, CTOD's reading and the
// name tables.
#include <gtest/gtest.h>

#include <string>

#include "storage/expr/date_format.h"

namespace shelvix::storage::expr {
namespace {

// Rows outside years 1 to 9999, with month 0 or 13, or with a day the month lacks (February 30,
// April 31, or February 29 of 1900, which is not a leap year) must give kEmptyDate instead of
// rolling into the next month.
TEST(DayNumbers, KnownDays) {
  const struct {
    int y, m, d;
    double day;
  } rows[] = {
      {1, 1, 1, 1721426},       {2000, 1, 1, 2451545},     {9999, 12, 31, 5373484},   {1970, 1, 1, 2440588},
      {2000, 2, 29, 2451604},   {2000, 2, 30, kEmptyDate}, {1900, 2, 29, kEmptyDate}, {2023, 13, 1, kEmptyDate},
      {2023, 0, 1, kEmptyDate}, {0, 12, 31, kEmptyDate},   {10000, 1, 1, kEmptyDate}, {2024, 4, 31, kEmptyDate},
  };
  for (const auto& r : rows) EXPECT_EQ(julianDay(r.y, r.m, r.d), r.day) << r.y << "-" << r.m << "-" << r.d;
}

TEST(DayNumbers, RoundTripOverTheWholeRange) {
  // Steps of 97 days reach every month and year length without visiting each day, and each step
  // must convert back to the same number.
  for (double day = kFirstDay; day <= kLastDay; day += 97) {
    auto c = civilDate(day);
    ASSERT_TRUE(c) << day;
    EXPECT_EQ(julianDay(c->year, c->month, c->day), day);
  }
  EXPECT_TRUE(civilDate(kLastDay));
  // The days just outside the range, the empty date, a negative day and NaN all have no civil
  // date.
  const double outside[] = {kFirstDay - 1, kLastDay + 1, kEmptyDate, -5, 0.0 / 0.0};
  for (double day : outside) EXPECT_FALSE(civilDate(day)) << day;
  // The fraction is cut off, so 2451545.75 still reads as 2000-01-01.
  auto fraction = civilDate(2451545.75);
  ASSERT_TRUE(fraction);
  EXPECT_EQ(fraction->day, 1);
}

TEST(DayNumbers, WeekdaysAndStoredText) {
  EXPECT_EQ(dayOfWeek(2451545), 7);  // 2000-01-01, a Saturday
  // Weekdays count from 1 for Sunday: 2451546 is 2000-01-02, the Sunday after the Saturday above.
  EXPECT_EQ(dayOfWeek(2451546), 1);
  EXPECT_EQ(dayOfWeek(kEmptyDate), 0);
  // A stored date must be exactly eight digits; anything else reads as the empty date.
  EXPECT_EQ(dateFromStored("20000101", 8), 2451545);
  EXPECT_EQ(dateFromStored("2000010", 7), kEmptyDate);
  EXPECT_EQ(dateFromStored("        ", 8), kEmptyDate);
  EXPECT_EQ(dateFromStored("2000 101", 8), kEmptyDate);
}

// In these rows the order of day, month and year and the separator decide the code. The pattern
// written back always has two-letter day and month fields and the code's own separator, so
// yyyy-MM-dd comes back with dots. A three-letter year counts as two digits.
TEST(DateFormatCodes, FromTheSystemPattern) {
  const struct {
    const char* pattern;
    int code;
    bool four;
    const char* writtenBack;
  } rows[] = {
      {"M/d/yyyy", 0, true, "MM/dd/yyyy"},
      {"MM/dd/yy", 0, false, "MM/dd/yy"},
      {"dd.MM.yyyy", 5, true, "dd.MM.yyyy"},
      {"d.M.yy", 5, false, "dd.MM.yy"},
      {"dd-MM-yy", 3, false, "dd-MM-yy"},
      {"dd/MM/YYYY", 2, true, "dd/MM/yyyy"},
      {"d MMM yyyy", 2, true, "dd/MM/yyyy"},
      {"yyyy-MM-dd", 1, true, "yyyy.MM.dd"},
      {"yy/MM/dd", 1, false, "yy.MM.dd"},
      {"MMM d, yyy", 0, false, "MM/dd/yy"},
      {"", 0, false, "MM/dd/yy"},
  };
  for (const auto& r : rows) {
    DateFormat f = DateFormat::fromSystemPattern(r.pattern);
    EXPECT_EQ(f.code, r.code) << r.pattern;
    EXPECT_EQ(f.fourDigitYear, r.four) << r.pattern;
    EXPECT_EQ(f.pattern(), r.writtenBack) << r.pattern;
  }
}

// The accepted codes are 0 to 3 and 5, each with an optional Y4 in either case. Any other digit,
// any other suffix and the empty text are rejected. Text that is not a code is read as a system
// pattern.
TEST(DateFormatCodes, ParseTakesCodesOrPatterns) {
  const struct {
    const char* text;
    bool ok;
    int code;
    bool four;
  } rows[] = {
      {"0", true, 0, false},   {"1", true, 1, false},  {"2Y4", true, 2, true},        {"3", true, 3, false},
      {"5y4", true, 5, true},  {"4", false, 0, false}, {"6", false, 0, false},        {"9", false, 0, false},
      {"0Z", false, 0, false}, {"", false, 0, false},  {"dd.MM.yyyy", true, 5, true},
  };
  for (const auto& r : rows) {
    auto f = DateFormat::parse(r.text);
    EXPECT_EQ(f.has_value(), r.ok) << r.text;
    if (f && r.ok) {
      EXPECT_EQ(f->code, r.code) << r.text;
      EXPECT_EQ(f->fourDigitYear, r.four) << r.text;
    }
  }
}

TEST(DateFormatCodes, WrittenForms) {
  const double day = julianDay(2026, 3, 7);
  const struct {
    int code;
    bool four;
    const char* text;
    const char* blank;
  } rows[] = {
      {0, false, "03/07/26", "  /  /  "}, {0, true, "03/07/2026", "  /  /    "},
      {1, false, "26.03.07", "  .  .  "}, {1, true, "2026.03.07", "    .  .  "},
      {2, false, "07/03/26", "  /  /  "}, {3, true, "07-03-2026", "  -  -    "},
      {5, false, "07.03.26", "  .  .  "},
  };
  for (const auto& r : rows) {
    DateFormat f{r.code, r.four};
    // format returns the number of characters it wrote; the widest form, ten characters, fits in
    // out.
    char out[16];
    EXPECT_EQ(std::string(out, f.format(day, out)), r.text) << r.code;
    // The empty date keeps the separators, blanks every digit and has the same width as a written
    // date.
    EXPECT_EQ(std::string(out, f.format(kEmptyDate, out)), r.blank) << r.code;
  }
}

// With centuryStart 1956, year 26 reads as 2026. Fields of one or two digits, a hyphen in place of
// the slash, and text after a blank are all accepted. Empty or missing fields, an extra separator
// at either end, a three-digit month, letters after the year and a day the year lacks give the
// empty date.
TEST(DateFormatCodes, ReadingDates) {
  const struct {
    int code;
    const char* text;
    double day;
  } rows[] = {
      {0, "03/07/26", julianDay(2026, 3, 7)},
      {0, "3/7/26", julianDay(2026, 3, 7)},
      {0, "03-07-2026", julianDay(2026, 3, 7)},
      {0, "03.07.26xyz", kEmptyDate},
      {0, "03/07/26 9", julianDay(2026, 3, 7)},
      {0, "03/07/2026123", julianDay(2026, 3, 7)},
      {0, "03/07", kEmptyDate},
      {0, "03//26", kEmptyDate},
      {0, "/03/07/26", kEmptyDate},
      {0, "03/07/26/", kEmptyDate},
      {0, "003/07/26", kEmptyDate},
      {0, "02/29/2023", kEmptyDate},
      {1, "26.03.07", julianDay(2026, 3, 7)},
      {1, "2026/3/7", julianDay(2026, 3, 7)},
      {2, "07/03/26", julianDay(2026, 3, 7)},
      {3, "7-3-26", julianDay(2026, 3, 7)},
      {5, "07.03.2026", julianDay(2026, 3, 7)},
      {5, "", kEmptyDate},
  };
  for (const auto& r : rows) {
    DateFormat f{r.code, false};
    // fourDigitYear is false here, yet four-digit years are still read.
    EXPECT_EQ(f.parseDate(r.text, 1956), r.day) << r.code << ": " << r.text;
  }
}

// Codes 0 and 2 name days and months in English, 3 in Italian and 5 in German. Each name is padded
// to the longest name in its table, so Sonntag gets three blanks to match Donnerstag.
TEST(DateFormatCodes, NameTables) {
  const struct {
    int code;
    int weekday;
    int month;
    const char* day;
    const char* monthName;
  } rows[] = {
      {0, 1, 1, "Sunday   ", "January  "},   {0, 4, 9, "Wednesday", "September"},
      {2, 7, 12, "Saturday ", "December "},  {3, 1, 3, "Domenica ", "Marzo    "},
      {3, 4, 9, "Mercoledi", "Settembre"},   {5, 5, 3, "Donnerstag", "M\xE4rz     "},
      {5, 1, 12, "Sonntag   ", "Dezember "},
  };
  for (const auto& r : rows) {
    DateFormat f{r.code, false};
    EXPECT_EQ(f.dayName(r.weekday), r.day);
    EXPECT_EQ(f.monthName(r.month), r.monthName);
    EXPECT_EQ(static_cast<int>(f.dayName(r.weekday).size()), f.dayNameWidth());
    EXPECT_EQ(static_cast<int>(f.monthName(r.month).size()), f.monthNameWidth());
  }
  EXPECT_EQ((DateFormat{5, false}.dayNameWidth()), 10);
  // Weekday 0 and month 13 lie outside the tables and give empty names.
  EXPECT_TRUE(DateFormat{}.dayName(0).empty());
  EXPECT_TRUE(DateFormat{}.monthName(13).empty());
}

}  // namespace
}  // namespace shelvix::storage::expr
