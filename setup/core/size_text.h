// Sizes of disks and memory as the prerequisite checks show and compare them: a
// number with a unit letter (B, K, M, G) such as 74.52G or 512M, written with the
// locale's decimal separator, and read back with "." as the decimal point (so in a
// locale that writes "," only the whole part is read, as the checks always did).
#pragma once

#include <cstdint>
#include <string>

namespace shelvix::setup {

enum class SizeKind {
  Disk,         // two decimals, cut
  Memory,       // whole numbers in B, K and M
  MemoryTotal,  // as Memory, then rounded to the usual module sizes (255.6M -> 256M)
};

std::string sizeText(std::uint64_t bytes, SizeKind kind, char decimalSeparator);

// The trimmed part of `text` before the first `unit`, read as a decimal number with
// "." as the point; reading stops at the first character that cannot continue it.
double numberBefore(const std::string& text, char unit);

}  // namespace shelvix::setup
