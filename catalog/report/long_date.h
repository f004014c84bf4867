// Today's date written in full for the report header, in the language the
// engine's date setting chooses (date_format.h): English "Friday, December
// 11th, 2026", Italian "Venerdi 11 Dicembre 2026", German "Freitag, 11.
// Dezember 2026". Windows-1252 text ("März").
#pragma once

#include <string>

#include "storage/expr/date_format.h"

namespace shelvix::catalog::report {

// "st" for 1, 21, 31; "nd" for 2, 22; "rd" for 3, 23; "th" otherwise.
const char* ordinalSuffix(int day);
std::string longDate(const storage::expr::CivilDate& date, const storage::expr::DateFormat& format);

}  // namespace shelvix::catalog::report
