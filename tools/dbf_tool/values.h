// Parsing of the command-line pieces that describe fields and values. Every
// function throws UsageError for text it cannot use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/engine/engine.h"

namespace shelvix::tools {

// "NAME,TYPE[,LEN[,DEC]]", e.g. "TITLE,C,30" or "PRICE,N,8,2" or "BORN,D".
storage::FieldDef parseFieldSpec(std::string_view spec);

// "NAME=VALUE": the part before the first '=' and the rest.
struct Assignment {
  std::string name;
  std::string value;
};
Assignment parseAssignment(std::string_view arg);

// A plain decimal number ("12", "-3.50", "+.5"); nothing else (no exponent,
// no "inf", no blanks inside).
std::optional<double> parseNumber(std::string_view text);

// T/Y/TRUE/YES/.T. give 'T', F/N/FALSE/NO/.F. give 'F', an empty value ' ' and
// '?' itself '?' (not yet decided), whatever the case.
char parseLogical(std::string_view text);

// YYYYMMDD or YYYY-MM-DD as the 8 digits a D field holds; empty stays empty.
std::string parseDate(std::string_view text);

// A record number of at least 1.
std::int32_t parseRecordNumber(std::string_view text);

}  // namespace shelvix::tools
