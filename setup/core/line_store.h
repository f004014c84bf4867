// The definition file's lines, numbered from 1, as every reading step sees them.
// The decoder and the placeholder pass rewrite lines in place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shelvix::setup {

// Line numbers of the format are 16-bit: a definition file holds at most this many lines.
inline constexpr int kMaxDefinitionLines = 32767;

struct LineStore {
  std::vector<std::string> lines;  // lines[0] is line 1

  int count() const { return static_cast<int>(lines.size()); }
  const std::string& line(int n) const { return lines[static_cast<std::size_t>(n - 1)]; }
  std::string& line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
};

// Splits file text into lines. CR LF and a lone CR end a line, and so does a lone LF
// (files written on other systems); a final line without an ending still counts, and
// the ending of the last line starts no empty line.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace shelvix::setup
