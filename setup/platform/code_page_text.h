// UTF-8 text into one of the Windows ANSI code pages, as the system would write it:
// a character the page lacks becomes '?'. The installer's translated texts are kept
// in UTF-8 and reach the windows in the ANSI page of the machine, or of their
// language in the resource scripts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shelvix::setup::platform {

// Nothing for a code page this system cannot convert to. `exact`, when given, is
// set to whether every character had a place in the page.
std::optional<std::string> utf8ToCodePage(std::string_view utf8, int codePage, bool* exact = nullptr);

}  // namespace shelvix::setup::platform
