// UTF-8 to a Windows code page through the system's own conversion.
#include <windows.h>

#include "setup/platform/code_page_text.h"

namespace shelvix::setup::platform {

// Goes through UTF-16, and each system call runs twice: first with no buffer to learn the length,
// then to fill it.
std::optional<std::string> utf8ToCodePage(std::string_view utf8, int codePage, bool* exact) {
  // Empty input is answered here, because the system calls fail on a zero length, which would read
  // as an unconvertible page below.
  if (utf8.empty()) {
    if (exact) *exact = true;
    return std::string();
  }
  const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring w(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), wide);
  BOOL usedDefault = FALSE;
  const UINT page = static_cast<UINT>(codePage);
  // usedDefault turns true when any character had to become "?", which makes exact false.
  const int bytes = WideCharToMultiByte(page, 0, w.data(), wide, nullptr, 0, "?", &usedDefault);
  if (bytes <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(page, 0, w.data(), wide, out.data(), bytes, "?", &usedDefault);
  if (exact) *exact = !usedDefault;
  return out;
}

}  // namespace shelvix::setup::platform
