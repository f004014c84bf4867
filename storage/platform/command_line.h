// A program's command-line arguments as the UTF-8 text the engine takes for
// names and the tools take for everything else.
#pragma once

#include <string>
#include <vector>

namespace shelvix::storage::platform {

// The arguments after the program's name. POSIX hands them over as typed (UTF-8
// on our systems). On Windows the narrow argv is in the ANSI code page, which has
// already turned every other character into '?', so they are read again from the
// wide command line.
std::vector<std::string> utf8Arguments(int argc, char** argv);

}  // namespace shelvix::storage::platform
