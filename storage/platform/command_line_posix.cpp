/*
 * Hands the POSIX arguments over unchanged, without the program's name; with none, an empty list.
 */
#include "storage/platform/command_line.h"

namespace shelvix::storage::platform {

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace shelvix::storage::platform
