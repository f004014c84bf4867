/*
 * Windows answers through the C runtime: standard output switched to binary mode, a terminal test
 * on stderr, and no POSIX shell.
 */
#include "storage/platform/console.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace shelvix::storage::platform {

void setStdoutBinary() {
  _setmode(_fileno(stdout), _O_BINARY);
}

bool stderrIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

bool hasPosixShell() {
  return false;
}

}  // namespace shelvix::storage::platform
