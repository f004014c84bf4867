// Dates of the expression language: Julian day numbers (proleptic Gregorian
// calendar, 0001-01-01 = 1721426, 9999-12-31 = 5373484; kEmptyDate for a blank
// or invalid date), the date-format codes that DTOC, CTOD, CDOW and CMONTH
// follow, their weekday and month name tables, and the sliding century window
// by which two-digit years are read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shelvix::storage::expr {

inline constexpr double kEmptyDate = 1e100;
inline constexpr double kFirstDay = 1721426;  // 0001-01-01
inline constexpr double kLastDay = 5373484;   // 9999-12-31

struct CivilDate {
  int year;
  int month;
  int day;
};

// Julian day number of a valid calendar date; kEmptyDate when it is no date.
double julianDay(int year, int month, int day);
// The calendar date of a day number; nullopt for kEmptyDate and anything outside
// the valid days (fractions are cut).
std::optional<CivilDate> civilDate(double day);
// 1 = Sunday ... 7 = Saturday; 0 for an empty date.
int dayOfWeek(double day);
// YYYYMMDD text (a D field's stored form) to a day number; kEmptyDate when blank or invalid.
double dateFromStored(const char* text, std::size_t length);

// Which written form the date functions use. Codes: 0 MM/DD/YY, 1 YY.MM.DD,
// 2 DD/MM/YY, 3 DD-MM-YY (Italian names), 5 DD.MM.YY (German names); the other
// codes the name tables were made for are never chosen by the rule below, so
// they are not offered.
struct DateFormat {
  int code = 0;
  bool fourDigitYear = false;

  // The code a system short-date pattern maps to ("dd.MM.yyyy" -> 5, four-digit):
  // beginning with D: 3 with the separator "-", 5 with ".", else 2; beginning
  // with Y: 1; anything else 0. Four-digit years when the pattern holds "YYYY".
  static DateFormat fromSystemPattern(std::string_view pattern);
  // A code digit (0, 1, 2, 3, 5, optionally followed by "Y4" for four-digit years)
  // or a system pattern; nullopt for an unknown code or an empty text.
  static std::optional<DateFormat> parse(std::string_view text);

  // The pattern written back as the program's short date format ("MM/dd/yy").
  std::string pattern() const;
  // Length of DTOC's text: 8, or 10 with four-digit years.
  int textLength() const { return fourDigitYear ? 10 : 8; }
  // DTOC into `out` (at least 10 bytes): the blank template for an empty date.
  std::size_t format(double day, char* out) const;
  // CTOD: the first 10 characters up to the first blank; "/", "-" or "." between
  // the parts, one-digit parts padded, read in this format's order; two-digit
  // years through the century window starting at `centuryStart`.
  double parseDate(std::string_view text, int centuryStart) const;

  // Weekday (1 = Sunday) and month (1-12) names of this format's language,
  // padded with blanks to the table's width (nameWidth...()).
  std::string_view dayName(int weekday) const;
  std::string_view monthName(int month) const;
  int dayNameWidth() const;
  int monthNameWidth() const;
};

// This year - 70, taken on the first call: the start of the century window.
int defaultCenturyStart();

}  // namespace shelvix::storage::expr
