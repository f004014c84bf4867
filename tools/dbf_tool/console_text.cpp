#include "tools/dbf_tool/console_text.h"

#include "storage/platform/code_page.h"

namespace shelvix::tools {

using storage::platform::CodePage;

std::string argToAnsi(std::string_view arg) {
#ifdef _WIN32
  // The MinGW runtime hands main() its arguments in the ANSI code page already.
  return std::string(arg);
#else
  return CodePage::utf8ToAnsi(arg);
#endif
}

std::string ansiToConsole(std::string_view ansi) {
  return CodePage::ansiToUtf8(ansi);
}

}  // namespace shelvix::tools
