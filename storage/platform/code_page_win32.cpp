// OEM/ANSI conversion through the system's own functions, so that tables read
// the same here as in every other Windows program on this machine.
#include <windows.h>

#include "storage/platform/code_page.h"

namespace shelvix::storage::platform {

CodePage::CodePage(OemCodePage) : toOem_(nullptr), toAnsi_(nullptr) {}

void CodePage::ansiToOem(char* bytes, std::size_t n) const {
  if (n > 0) CharToOemBuffA(bytes, bytes, static_cast<DWORD>(n));
}

void CodePage::oemToAnsi(char* bytes, std::size_t n) const {
  if (n > 0) OemToCharBuffA(bytes, bytes, static_cast<DWORD>(n));
}

}  // namespace shelvix::storage::platform
