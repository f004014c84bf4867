// Text crossing the tool's boundary: command-line arguments come in as UTF-8 and
// go to the engine as ANSI (Windows-1252); whatever the engine hands back is
// printed as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace shelvix::tools {

// A command-line argument as ANSI text for the engine (field values, file names).
std::string argToAnsi(std::string_view arg);

// Engine text (ANSI) as UTF-8 for the terminal.
std::string ansiToConsole(std::string_view ansi);

}  // namespace shelvix::tools
