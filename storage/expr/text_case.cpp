// Windows-1252 case tables, built once: a-z and the accented letters
// 0xE0-0xFE (without the division sign 0xF7) pair with 0xC0-0xDE; š, œ, ž and ÿ
// pair with Š, Œ, Ž and Ÿ. ß and µ have no single-byte capital and stay.
#include "storage/expr/text_case.h"

#include <array>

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

void mapBytes(const std::array<unsigned char, 256>& table, const char* in, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
}

}  // namespace

void toUpper(const char* in, std::size_t n, char* out) {
  mapBytes(kCase.upper, in, n, out);
}
void toLower(const char* in, std::size_t n, char* out) {
  mapBytes(kCase.lower, in, n, out);
}

}  // namespace shelvix::storage::expr
