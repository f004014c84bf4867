// Line splitting of definition files.
#include "setup/core/line_store.h"

namespace shelvix::setup {

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    out.emplace_back(text.substr(start, i - start));
    // CR LF counts as one ending: skipping the LF makes "a\r\nb" two lines, not three.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only text after the last ending adds a line, so "a\n" gives one line.
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

}  // namespace shelvix::setup
