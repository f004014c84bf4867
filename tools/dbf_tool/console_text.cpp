#include "tools/dbf_tool/console_text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#else
#include <unistd.h>
#endif

#include "tools/dbf_tool/storable_text.h"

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

std::string storableArg(std::string_view arg, const CodePage& oem) {
#ifdef _WIN32
  // Already ANSI: only the step into the OEM page is left to check. Characters
  // the runtime could not put into ANSI arrive as '?' and cannot be told apart.
  checkStorableAnsi(arg, oem);
  return std::string(arg);
#else
  return storableFromUtf8(arg, oem);
#endif
}

std::string ansiToConsole(std::string_view ansi) {
  return CodePage::ansiToUtf8(ansi);
}

void useBinaryStdout() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool stderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO) == 1;
#endif
}

}  // namespace shelvix::tools
