// Text crossing the tool's boundary. The console speaks UTF-8 (the command line,
// standard output and error, CSV files); inside, three kinds of text travel:
//   - file names: UTF-8 as typed, handed to the engine as they are (it gives
//     them to the file system unchanged), printed as they are;
//   - table text (field values, expressions, search text, field and tag names):
//     each character goes to the byte of the table's code page that stands for
//     it and back (storable_text.h), whatever ANSI would make of it;
//   - the engine's messages: UTF-8 file names among table text.
// The tool's engine keeps the default OEM code page, which these use.
#pragma once

#include <string>
#include <string_view>

namespace shelvix::tools {

// Typed text meant for a table, as the engine takes it (ANSI). Throws Rejected
// naming a character the table's code page cannot hold, or bytes that are no
// UTF-8; its message begins with `what` and ": " when `what` is given.
std::string tableText(std::string_view utf8, std::string_view what = {});

// A field or tag name as typed, in the table's form; empty when the table's
// code page cannot hold it (then no field or tag has that name).
std::string tableName(std::string_view utf8);

// Table text the engine handed out (ANSI) as UTF-8, byte for byte: tableText
// takes it back to the same bytes.
std::string tableTextToConsole(std::string_view ansi);

// An engine message or warning as UTF-8: the UTF-8 of the names it quotes stays
// as it is, any other byte is table text.
std::string messageToConsole(std::string_view text);

// Makes standard output write bytes as given: CSV rows end in CR LF themselves,
// which a text-mode stream on Windows would turn into CR CR LF.
void useBinaryStdout();

// Whether standard error is a terminal (a progress bar then makes sense there).
bool stderrIsTerminal();

}  // namespace shelvix::tools
