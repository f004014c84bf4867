// Table-driven OEM/ANSI conversion for systems without the Windows functions.
#include <cstdint>
#include <cstring>

#include "storage/platform/code_page.h"

#include "storage/platform/code_page_tables.h"

namespace shelvix::storage::platform {

CodePage::CodePage(OemCodePage oem)
    : toOem_(oem == OemCodePage::Cp437 ? tables::k1252To437.data() : tables::k1252To850.data()),
      toAnsi_(oem == OemCodePage::Cp437 ? tables::k437To1252.data() : tables::k850To1252.data()) {}

void CodePage::ansiToOem(char* bytes, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(toOem_[static_cast<unsigned char>(bytes[i])]);
}

void CodePage::oemToAnsi(char* bytes, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(toAnsi_[static_cast<unsigned char>(bytes[i])]);
}

}  // namespace shelvix::storage::platform
