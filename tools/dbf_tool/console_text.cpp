/*
 * Converts text between the UTF-8 console and the table's code page through storableFromUtf8 and
 * storedToUtf8 with a default CodePage; conversion failures arrive as Rejected, which tableText
 * prefixes with `what` and tableName turns into an empty name.
 */
#include "tools/dbf_tool/console_text.h"

#include "storage/platform/code_page.h"
#include "storage/platform/console.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/storable_text.h"

namespace shelvix::tools {

using storage::platform::CodePage;

std::string tableText(std::string_view utf8, std::string_view what) {
  try {
    return storableFromUtf8(utf8, CodePage());
  } catch (const Rejected& e) {
    if (what.empty()) throw;
    throw Rejected(std::string(what) + ": " + e.what());
  }
}

std::string tableName(std::string_view utf8) {
  try {
    return storableFromUtf8(utf8, CodePage());
  } catch (const Rejected&) {
    return {};
  }
}

std::string tableTextToConsole(std::string_view ansi) {
  return storedToUtf8(ansi, CodePage());
}

std::string messageToConsole(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Lead byte 110xxxxx means 2 bytes, 1110xxxx 3 and 11110xxx 4; the run stays UTF-8 only if it
    // fits and each later byte is 10xxxxxx, so C3 A9 is kept while C3 before 'a' goes alone
    // through tableTextToConsole.
    const std::size_t n = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    bool utf8 = n > 1 && i + n <= text.size();
    for (std::size_t k = 1; utf8 && k < n; ++k) utf8 = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (utf8) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += tableTextToConsole(text.substr(i, 1));
      ++i;
    }
  }
  return out;
}

void useBinaryStdout() {
  storage::platform::setStdoutBinary();
}

bool stderrIsTerminal() {
  return storage::platform::stderrIsTerminal();
}

}  // namespace shelvix::tools
