// The process's standard streams and the system's shell, where Windows and POSIX
// differ: the command-line tool and the benchmark ask here instead of testing the
// system themselves.
#pragma once

namespace shelvix::storage::platform {

// Makes standard output take bytes as they are: on Windows it would otherwise
// turn every "\n" into "\r\n"; elsewhere it already does.
void setStdoutBinary();

// Whether standard error goes to a terminal (not a file or a pipe).
bool stderrIsTerminal();

// Whether std::system runs its command through a POSIX shell with the usual
// tools (grep, cp): true on POSIX systems, false on Windows.
bool hasPosixShell();

}  // namespace shelvix::storage::platform
