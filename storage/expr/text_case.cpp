// Windows-1252 case tables, built once: a-z and the accented letters
// 0xE0-0xFE (without the division sign 0xF7) pair with 0xC0-0xDE; š, œ, ž and ÿ
// pair with Š, Œ, Ž and Ÿ. ß and µ have no single-byte capital and stay.
#include "storage/expr/text_case.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace shelvix::storage::expr {
namespace {

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  constexpr CaseTables() {
    for (int c = 0; c < 256; ++c) upper[c] = lower[c] = static_cast<unsigned char>(c);
    auto pair = [this](int small, int capital) {
      upper[small] = static_cast<unsigned char>(capital);
      lower[capital] = static_cast<unsigned char>(small);
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c) {
      if (c != 0xF7) pair(c, c - 32);
    }
    pair(0x9A, 0x8A);
    pair(0x9C, 0x8C);
    pair(0x9E, 0x8E);
    pair(0xFF, 0x9F);
  }
};

constexpr CaseTables kCase;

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
  mapBytes<'a', 'z'>(kCase.upper, in, n, out);
}
void toLower(const char* in, std::size_t n, char* out) {
  mapBytes<'A', 'Z'>(kCase.lower, in, n, out);
}

}  // namespace shelvix::storage::expr
