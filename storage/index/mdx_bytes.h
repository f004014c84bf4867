// Little-endian numbers and zero-padded text in the blocks of a multiple-index
// file, shared by the file's header (mdx_file.cpp) and its tags' nodes
// (mdx_tag.cpp). Internal to the index layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace shelvix::storage::mdx_bytes {

inline void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF, b[at + 1] = (v >> 8) & 0xFF;
}
inline void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xFF;
}
inline std::uint32_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
inline std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// At most `max` bytes, the first zero byte ending the text.
inline std::string getText(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t max) {
  std::string s;
  for (std::size_t i = 0; i < max && b[at + i] != 0; ++i) s += static_cast<char>(b[at + i]);
  return s;
}
// The first `max` bytes of `s` at most; the bytes after it stay as they are.
inline void putText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s, std::size_t max) {
  std::size_t n = std::min(s.size(), max);
  std::memcpy(&b[at], s.data(), n);
}

}  // namespace shelvix::storage::mdx_bytes
