/*
 * POSIX answers: standard output already passes bytes as they are, and std::system always has a
 * shell.
 */
#include "storage/platform/console.h"

#include <unistd.h>

namespace shelvix::storage::platform {

void setStdoutBinary() {}

bool stderrIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

bool hasPosixShell() {
  return true;
}

}  // namespace shelvix::storage::platform
