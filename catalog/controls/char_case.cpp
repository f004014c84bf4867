/*
 * Copies the text and maps each byte through the code page's upper or lower case.
 */
#include "catalog/controls/char_case.h"

#include "storage/platform/code_page_case.h"

namespace shelvix::catalog::controls {
std::string applyCase(std::string_view ansiText, CharCase charCase) {
  std::string out(ansiText);
  // AsTyped returns the unchanged copy.
  if (charCase == CharCase::AsTyped) return out;
  for (auto& ch : out) {
    ch = charCase == CharCase::Upper ? storage::platform::ansiUpper(ch) : storage::platform::ansiLower(ch);
  }
  return out;
}

}  // namespace shelvix::catalog::controls
