// Whether text survives the way into a table: UTF-8 (command line, CSV) becomes
// ANSI (Windows-1252), which the engine stores in the OEM code page (850 unless
// the system says otherwise). A character missing from either page would come
// back as something else, so it is refused, naming the character, rather than
// silently replaced.
#pragma once

#include <string>
#include <string_view>

#include "storage/platform/code_page.h"

namespace shelvix::tools {

// The UTF-8 text as ANSI. Throws Rejected ("... cannot be stored: ...") on
// invalid UTF-8 or a character that ANSI or the OEM page `oem` cannot hold.
std::string storableFromUtf8(std::string_view utf8, const storage::platform::CodePage& oem);

// Throws Rejected when a character of the ANSI text has no place in the OEM page.
void checkStorableAnsi(std::string_view ansi, const storage::platform::CodePage& oem);

}  // namespace shelvix::tools
