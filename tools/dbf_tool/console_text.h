// Text crossing the tool's boundary: command-line arguments come in as UTF-8
// (on Windows the C runtime has already turned them into ANSI) and go to the
// engine as ANSI (Windows-1252); whatever the engine hands back is printed as
// UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "storage/platform/code_page.h"

namespace shelvix::tools {

// A command-line argument as ANSI text for the engine (file names, search text).
// Characters outside the ANSI page become '?': use storableArg for field values.
std::string argToAnsi(std::string_view arg);

// A command-line argument meant for a text field, as ANSI. Throws Rejected when
// a character would not survive the trip into the table's OEM page.
std::string storableArg(std::string_view arg, const storage::platform::CodePage& oem);

// Engine text (ANSI) as UTF-8 for the terminal and for CSV files.
std::string ansiToConsole(std::string_view ansi);

// Makes standard output write bytes as given: CSV rows end in CR LF themselves,
// which a text-mode stream on Windows would turn into CR CR LF.
void useBinaryStdout();

// Whether standard error is a terminal (a progress bar then makes sense there).
bool stderrIsTerminal();

}  // namespace shelvix::tools
