// OEM/ANSI conversion through the system's own functions, so that tables read
// the same here as in every other Windows program on this machine.
#include <windows.h>

#include "storage/platform/code_page.h"

namespace shelvix::storage::platform {

CodePage::CodePage(OemCodePage) : toOem_(nullptr), toAnsi_(nullptr), characters_(nullptr) {}

void CodePage::ansiToOem(char* bytes, std::size_t n) const {
  if (n > 0) CharToOemBuffA(bytes, bytes, static_cast<DWORD>(n));
}

void CodePage::oemToAnsi(char* bytes, std::size_t n) const {
  if (n > 0) OemToCharBuffA(bytes, bytes, static_cast<DWORD>(n));
}

bool CodePage::keepsEveryByte() {
  return false;
}

char32_t CodePage::oemCharacter(unsigned char oem) const {
  if (oem < 0x80) return oem;
  const char byte = static_cast<char>(oem);
  wchar_t c = 0;
  return MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, &byte, 1, &c, 1) == 1 ? c : 0xFFFD;
}

bool CodePage::oemByteOf(char32_t c, unsigned char& oem) const {
  if (c < 0x80) {
    oem = static_cast<unsigned char>(c);
    return true;
  }
  if (c > 0xFFFF) return false;  // no OEM page has characters beyond the first plane
  const wchar_t w = static_cast<wchar_t>(c);
  char byte = 0;
  BOOL lossy = FALSE;
  // No best fit: a character the page lacks is refused, not stored as a look-alike.
  if (WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, &w, 1, &byte, 1, nullptr, &lossy) != 1 || lossy) return false;
  oem = static_cast<unsigned char>(byte);
  return true;
}

}  // namespace shelvix::storage::platform
