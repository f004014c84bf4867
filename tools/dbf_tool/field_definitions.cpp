/*
 * Checks the field definition lines given to create and throws Rejected, with the line and the
 * reason, at the first one that cannot be made as written. Each line goes through the storage
 * parser and then through four checks in order: name, type letter, size, duplicate name. Only the
 * first fault found for a line is reported. Names are remembered uppercased, so "Title" and
 * "TITLE" count as the same name.
 */
#include "tools/dbf_tool/field_definitions.h"

#include <string_view>

#include "storage/component/dbf_fields.h"
#include "storage/platform/text.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace {

constexpr std::size_t kMaxName = 10;
constexpr int kMaxCharWidth = 254;  // 255 is read as a length byte by some programs
constexpr int kMaxNumberWidth = 20;
constexpr int kMaxDecimals = 18;

using storage::platform::upperAscii;

bool asciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Why the name cannot be a field name; empty when it can.
std::string nameFault(const std::string& name) {
  if (name.empty()) return "the field has no name";
  if (name.size() > kMaxName) return "the name is longer than 10 characters";
  if (!asciiLetter(name[0])) return "a field name starts with a letter (A to Z)";
  for (char c : name)
    if (!asciiLetter(c) && !(c >= '0' && c <= '9') && c != '_')
      return "a field name holds only letters A to Z, digits and \"_\"";
  return {};
}

std::string sizeFault(const storage::DbfFieldLine& f) {
  const std::string w = std::to_string(f.width);
  switch (f.type) {
    case 'C':
      if (f.width < 1 || f.width > kMaxCharWidth) return "a C field is 1 to 254 characters wide, not " + w;
      return {};
    case 'N':
    case 'F':
      if (f.width < 1 || f.width > kMaxNumberWidth)
        return std::string("an ") + f.type + " field is 1 to 20 characters wide, not " + w;
      if (f.decimals < 0 || f.decimals > kMaxDecimals)
        return "a number has 0 to 18 decimals, not " + std::to_string(f.decimals);
      // At least one digit must stay in front of the point: N, width 5, 3 decimals gives 5-3=2 and
      // passes ("9.999"); width 4 with 3 decimals fails and asks for width 5.
      if (f.decimals > 0 && f.width - f.decimals < 2)
        return std::to_string(f.decimals) + " decimals need a width of at least " + std::to_string(f.decimals + 2) +
               " (a digit and the point), not " + w;
      return {};
    default: return {};  // D, L and M have fixed widths
  }
}

}  // namespace

void checkFieldDefinitions(const std::vector<std::string>& lines) {
  std::vector<std::string> seen;
  for (const std::string& line : lines) {
    const auto parsed = storage::parseDbfFieldLine(line);
    if (!parsed) continue;  // the caller checks the shape
    storage::DbfFieldLine f = *parsed;
    // The name is taken again from the raw text before the first comma and trimmed of white space.
    // With no comma, find gives npos and the whole line is used.
    f.name = storage::platform::trim(std::string_view(line).substr(0, line.find(',')), storage::platform::kWhiteSpace);
    f.type = upperAscii(f.type);
    std::string fault = nameFault(f.name);
    if (fault.empty() && std::string_view("CNFDLM").find(f.type) == std::string_view::npos)
      fault = "type " + std::string(1, f.type) + " is not one of C N F D L M";
    if (fault.empty()) fault = sizeFault(f);
    if (fault.empty())
      for (const std::string& s : seen)
        if (s == upperAscii(f.name)) fault = "the name is given twice";
    if (!fault.empty())
      throw Rejected("field \"" + tableTextToConsole(line) + "\": " + fault + "; nothing was created");
    // A name is recorded only after its line has passed every check.
    seen.push_back(upperAscii(f.name));
  }
}

}  // namespace shelvix::tools
