// The language string tables as the resource compiler builds them from the kept
// scripts: every string of every block must come out as the table's text, so the
// code pages, the escapes of double-byte characters and the quoting all hold.
// The compiled .res file is read directly (entries of type RT_STRING, sixteen
// counted UTF-16 strings per bundle).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "setup/core/language_blocks/language_blocks.h"
#include "storage/platform/utf8_text.h"

namespace shelvix::setup {
namespace {

// The resource holds UTF-16; the blocks are kept in UTF-8.
std::string utf8(const std::u16string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    storage::platform::appendUtf8(out, c);
  }
  return out;
}

struct ResReader {
  std::string bytes;
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
  }
  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                                 << 8);
  }
  // Resource id -> text of every string table; language ids of the bundles.
  std::map<int, std::string> strings;
  std::map<int, int> bundleLanguage;
  void read() {
    for (std::size_t at = 0; at + 32 <= bytes.size();) {
      const std::uint32_t dataSize = u32(at), headerSize = u32(at + 4);
      std::size_t p = at + 8;
      const bool typeIsId = u16(p) == 0xFFFF;
      const int type = typeIsId ? u16(p + 2) : -1;
      p += typeIsId ? 4 : 0;
      if (!typeIsId)
        while (u16(p)) p += 2;
      const bool nameIsId = u16(p) == 0xFFFF;
      const int name = nameIsId ? u16(p + 2) : -1;
      const std::size_t data = at + headerSize;
      if (type == 6 && name > 0) {
        // The header ends with DataVersion, MemoryFlags, LanguageId, Version and
        // Characteristics (4, 2, 2, 4 and 4 bytes).
        bundleLanguage[name] = u16(at + headerSize - 10);
        std::size_t q = data;
        for (int i = 0; i < 16; ++i) {
          const std::uint16_t len = u16(q);
          q += 2;
          std::u16string s;
          for (int k = 0; k < len; ++k, q += 2) s += static_cast<char16_t>(u16(q));
          if (len) strings[(name - 1) * 16 + i] = utf8(s);
        }
      }
      at = (data + dataSize + 3) & ~static_cast<std::size_t>(3);
    }
  }
};

TEST(LanguageResources, CompiledTablesHoldEveryTextOfEveryBlock) {
  std::ifstream f(SHELVIX_LANGUAGE_RES, std::ios::binary);
  ASSERT_TRUE(f) << SHELVIX_LANGUAGE_RES;
  ResReader res{std::string(std::istreambuf_iterator<char>(f), {}), {}, {}};
  res.read();
  std::size_t expected = 0;
  for (const auto* b : languageBlocks()) {
    SCOPED_TRACE(b->word);
    for (int n = 1; n <= kLanguageStringCount; ++n) {
      const std::string text = b->strings[n - 1];
      if (text.empty()) {
        EXPECT_EQ(res.strings.count(b->base + n), 0u) << n;
        continue;
      }
      ++expected;
      EXPECT_EQ(res.strings[b->base + n], text) << n;
      EXPECT_EQ(res.bundleLanguage[(b->base + n) / 16 + 1], b->resourceLanguage | b->resourceSublanguage << 10) << n;
    }
  }
  EXPECT_EQ(res.strings.size(), expected);
}

}  // namespace
}  // namespace shelvix::setup
