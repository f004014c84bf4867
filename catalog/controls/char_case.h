// Character case of the text edits, applied to table text (ANSI, Windows-1252)
// so that accented letters change case exactly as the stored bytes allow.
#pragma once

#include <string>
#include <string_view>

namespace shelvix::catalog::controls {

enum class CharCase { AsTyped, Upper, Lower };

std::string applyCase(std::string_view ansiText, CharCase charCase);

}  // namespace shelvix::catalog::controls
