// Text on its way between the console (UTF-8: the command line, CSV files) and a
// table, which stores it in its OEM code page (850 unless the system says
// otherwise). Each character goes straight to the page's byte for it and back,
// so every byte a table can hold can be typed, shown, exported and imported
// again; a character the page has no byte for is refused, naming it, rather than
// replaced. The engine takes and gives table text as ANSI, which here is only
// the form in which it carries those bytes (a one-to-one pairing with the OEM
// page, see storage/platform/code_page.h).
#pragma once

#include <string>
#include <string_view>

#include "storage/platform/code_page.h"

namespace shelvix::tools {

// The UTF-8 text as the engine's ANSI form of the OEM bytes that hold it. Throws
// Rejected ("... cannot be stored: ...") on invalid UTF-8 or a character that
// the OEM page `oem` has no byte for.
std::string storableFromUtf8(std::string_view utf8, const storage::platform::CodePage& oem);

// Table text as the engine hands it out (ANSI) as UTF-8: each byte becomes the
// character its OEM byte stands for. storableFromUtf8 takes the result back to
// the same bytes, for all 256 byte values.
std::string storedToUtf8(std::string_view ansi, const storage::platform::CodePage& oem);

}  // namespace shelvix::tools
