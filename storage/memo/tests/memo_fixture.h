// Shared by the memo tests: a table with two memo fields in a private folder, an
// engine whose trap records, and little-endian reads of the memo file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "storage/memo/memo_ops.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {

inline std::uint32_t le32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint32_t be32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Bytes that are not text: every value, zeros and 0x1A included.
inline std::string binaryBytes(std::size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

class MemoTable : public ::testing::Test {
 protected:
  // NAME C10, PIC M, NOTE M, QTY N8.2; `records` empty records. Shared by
  // default, so that the test can read the files while they are open (Windows).
  void makeTable(int records, bool exclusive = false, const std::string& name = "book.dbf") {
    table = dir.path(name);
    memoPath = table.substr(0, table.size() - 3) + (name.back() == 'F' ? "DBT" : "dbt");
    ASSERT_TRUE(e->createDbf(table, {{"NAME", 'C', 10}, {"PIC", 'M'}, {"NOTE", 'M'}, {"QTY", 'N', 8, 2}}));
    ASSERT_TRUE(e->use(table + (exclusive ? " EXCLUSIVE" : "")));
    if (!exclusive) {
      ASSERT_TRUE(e->aLock());
    }
    for (int i = 0; i < records; ++i) {
      e->clearRecord();
      e->setFieldText(1, "R" + std::to_string(i + 1));
      ASSERT_TRUE(e->append());
    }
    if (!exclusive) {
      ASSERT_TRUE(e->unlock());
    }
  }
  // Writes `bytes` as the PIC memo of record r and posts the record.
  void setPic(int r, const std::string& bytes, const char* field = "PIC") {
    ASSERT_TRUE(e->go(r));
    ASSERT_TRUE(e->rLock());
    ASSERT_TRUE(ops.setBlobField(field, bytes.data(), bytes.size())) << e->lastError().fullText();
    ASSERT_TRUE(e->replace());
    ASSERT_TRUE(e->unlock());
  }
  std::string pic(int r, const char* field = "PIC") {
    EXPECT_TRUE(e->go(r));
    std::string out;
    EXPECT_TRUE(ops.readMemo(field, out)) << e->lastError().fullText();
    return out;
  }
  std::int64_t block(int r, const char* field = "PIC") {
    EXPECT_TRUE(e->go(r));
    return ops.memoBlock(field);
  }
  std::vector<std::uint8_t> memoBytes() { return readFile(memoPath); }

  TempDir dir;
  TestEngine e;
  memo::MemoOps ops{e.engine};
  std::string table, memoPath;
};

}  // namespace shelvix::storage::testing
