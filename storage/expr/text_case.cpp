// UPPER and LOWER over the shared Windows-1252 case table, with a fast path for
// plain ASCII.
#include "storage/expr/text_case.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "storage/platform/code_page_case.h"

namespace shelvix::storage::expr {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t bytes(unsigned char b) {
  return 0x0101010101010101ull * b;
}

// Eight plain ASCII bytes at a time (the common case: names and titles): a byte
// in [low, high] gets bit 0x20 flipped. No carry crosses a byte because every
// byte is below 0x80 and the added values stay below 0x80 as well.
template <unsigned char low, unsigned char high>
std::uint64_t flipCase(std::uint64_t w) {
  std::uint64_t atLeastLow = w + bytes(0x80 - low);
  std::uint64_t aboveHigh = w + bytes(0x80 - high - 1);
  return w ^ (((atLeastLow & ~aboveHigh) & kHighBits) >> 2);
}

template <unsigned char low, unsigned char high>
void mapBytes(const std::array<unsigned char, 256>& table, const char* in, std::size_t n, char* out) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, in + i, 8);
    if (w & kHighBits) break;
    w = flipCase<low, high>(w);
    std::memcpy(out + i, &w, 8);
  }
  for (; i < n; ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
}

}  // namespace

void toUpper(const char* in, std::size_t n, char* out) {
  mapBytes<'a', 'z'>(platform::kAnsiCase.upper, in, n, out);
}
void toLower(const char* in, std::size_t n, char* out) {
  mapBytes<'A', 'Z'>(platform::kAnsiCase.lower, in, n, out);
}

}  // namespace shelvix::storage::expr
