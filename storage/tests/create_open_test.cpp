// Creating tables (byte layout of the header) and opening them, including the
// other header layouts the engine reads and the damaged files it must refuse.
#include <gtest/gtest.h>

#include "storage/platform/file.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

// Reads the little-endian 16-bit value at `at`, low byte first: bytes 0xA1 0x00 give 161. The
// caller must keep at + 1 inside `b`.
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A new table is header only: the prolog, one descriptor per field, the 0x0D terminator and a
// single 0x1A end byte, with no record bytes between them.
TEST(CreateDbf, WritesExactHeaderAndSingleEndMarker) {
  TempDir dir;
  TestEngine e;
  struct Case {
    std::vector<FieldDef> fields;
    std::uint8_t version;
    std::uint16_t recordLength;
  };
  // The version byte is 0x03 without memos and 0x8B with one. The record length is one
  // deletion-flag byte plus the field lengths, and the memo declared 4 wide is counted as 10 (1 +
  // 30 + 10 = 41).
  const Case cases[] = {
      {sampleFields(), 0x03, 1 + 20 + 8 + 8 + 1},
      {{{"TITLE", 'C', 30, 0}, {"PIC", 'M', 4, 0}}, 0x8B, 1 + 30 + 10},
  };
  for (const auto& c : cases) {
    std::string file = dir.path("t.dbf");
    ASSERT_TRUE(e->createDbf(file, c.fields)) << e->lastError().context;
    auto b = readFile(file);
    // A 32-byte prolog, 32 bytes per descriptor and the terminator: two fields give 32 * 2 + 33 =
    // 97.
    const std::size_t headerLength = 32 * c.fields.size() + 33;
    ASSERT_EQ(b.size(), headerLength + 1);
    EXPECT_EQ(b[0], c.version);
    platform::Date d = platform::today();
    // The date bytes are today's year less 1900, then month and day.
    EXPECT_EQ(b[1], d.year - 1900);
    EXPECT_EQ(b[2], d.month);
    EXPECT_EQ(b[3], d.day);
    // This is the low half of the record count at offset 4, which is zero in an empty table.
    EXPECT_EQ(le16(b, 4), 0);
    EXPECT_EQ(le16(b, 8), headerLength);
    EXPECT_EQ(le16(b, 10), c.recordLength);
    // Bytes 12 to 31 of the prolog must all be zero.
    for (std::size_t i = 12; i < 32; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
    EXPECT_EQ(b[headerLength - 1], 0x0D);
    EXPECT_EQ(b.back(), 0x1A);
  }
}

TEST(CreateDbf, NormalisesNamesLengthsAndDecimals) {
  TempDir dir;
  TestEngine e;
  std::string file = dir.path("n.dbf");
  // The name is trimmed, upper-cased and cut to 10 letters, and the type letter is upper-cased. D,
  // L and M get fixed widths of 8, 1 and 10 whatever is asked, and decimals survive only on N.
  ASSERT_TRUE(e->createDbf(
      file,
      {{" averylongfieldname ", 'c', 5, 3}, {"D", 'D', 99, 2}, {"L", 'L', 7, 0}, {"M", 'M', 50, 0}, {"N", 'N', 6, 2}}));
  auto b = readFile(file);
  // Descriptor n starts at 32 * n. Its name takes 11 bytes ending in a zero, the type is at +11,
  // the length at +16 and the decimals at +17.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[32]), 10), "AVERYLONGF");
  EXPECT_EQ(b[32 + 10], 0);
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(b[32 + 17], 0) << "decimals only for N and F";
  EXPECT_EQ(b[64 + 16], 8);
  EXPECT_EQ(b[96 + 16], 1);
  EXPECT_EQ(b[128 + 16], 10);
  EXPECT_EQ(b[160 + 17], 2);
  EXPECT_EQ(b[0], 0x8B);
}

// Zero length, a blank name, an unknown type, a zero-length N, a C of 300 (more than a length byte
// holds) and an empty list each fail with 211. None of them may leave a file behind.
TEST(CreateDbf, RefusesBadDefinitionsWithoutWritingAFile) {
  TempDir dir;
  TestEngine e;
  const std::vector<std::vector<FieldDef>> bad = {
      {{"NAME", 'C', 0, 0}}, {{"   ", 'C', 5, 0}}, {{"X", 'X', 5, 0}}, {{"N", 'N', 0, 0}}, {{"NAME", 'C', 300, 0}}, {},
  };
  for (const auto& fields : bad) {
    std::string file = dir.path("bad.dbf");
    EXPECT_FALSE(e->createDbf(file, fields));
    EXPECT_EQ(e->dbfError(), 211);
    EXPECT_EQ(e->lastError().context, "Invalid dBASE field definition [CreateDBF]");
    EXPECT_FALSE(platform::fileExists(file));
  }
  EXPECT_EQ(e.trapped.size(), bad.size()) << "the trap sees every failure";
}

// Table type 0x8C writes the level 7 layout: a 68-byte prolog, 48-byte descriptors and the
// terminator. Two fields give 48 * 2 + 69 = 165. The driver name sits at 32 and a descriptor's
// type at +32.
TEST(CreateDbf, Level7TableTypeWritesItsOwnLayout) {
  TempDir dir;
  TestEngine e;
  e->settings().tableType = 0x8C;
  std::string file = dir.path("l7.dbf");
  ASSERT_TRUE(e->createDbf(file, {{"TITLE", 'C', 30, 0}, {"PIC", 'M', 10, 0}}));
  auto b = readFile(file);
  EXPECT_EQ(b[0], 0x8C);
  EXPECT_EQ(le16(b, 8), 48 * 2 + 69);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[32]), 8), "DBWINWE0");
  EXPECT_EQ(b[68 + 32], 'C');
  EXPECT_EQ(b[68 + 48 + 32], 'M');
  // The work area must read the layout it wrote, giving a record of 1 + 30 + 10 = 41 bytes. A
  // record appended here must survive closing and reopening.
  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  EXPECT_EQ(e->field(2), "PIC");
  EXPECT_EQ(e->recSize(), 41);
  e->clearRecord();
  e->setFieldText(1, "level seven");
  ASSERT_TRUE(e->append());
  ASSERT_TRUE(e->closeDbf());
  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(e->goTop());
  EXPECT_EQ(e->fieldText(1).substr(0, 11), "level seven");
}

// Both create and use add the missing extension, and the alias is the upper-cased base name.
TEST(CreateDbf, AddsExtensionWhenMissing) {
  TempDir dir;
  TestEngine e;
  ASSERT_TRUE(e->createDbf(dir.path("plain"), sampleFields()));
  ASSERT_TRUE(e->use(dir.path("plain")));
  EXPECT_EQ(e->alias(), "PLAIN");
  EXPECT_EQ(e->fieldCount(), 4);
}

// USE keywords are read in any case, but the alias keeps the case given. An empty table has record
// number 0 and is at both bof and eof.
TEST(Use, ReadsFieldsAndParsesCommand) {
  TempDir dir;
  TestEngine e;
  std::string file = dir.path("items.dbf");
  ASSERT_TRUE(e->createDbf(file, sampleFields()));
  ASSERT_TRUE(e->use(file + " exclusive alias Stock"));
  EXPECT_EQ(e->alias(), "Stock");
  EXPECT_EQ(e->recCount(), 0);
  EXPECT_TRUE(e->eof());
  EXPECT_TRUE(e->bof());
  EXPECT_EQ(e->recNo(), 0);
  EXPECT_EQ(e->field(1), "NAME");
  EXPECT_EQ(e->fieldType(2), 'N');
  EXPECT_EQ(e->fieldLen(2), 8);
  EXPECT_EQ(e->fieldDec(2), 2);
  // Field lookup trims and ignores case, and a name that is not there gives 0.
  EXPECT_EQ(e->fieldNo("  qty "), 2);
  EXPECT_EQ(e->fieldNo("QTYX"), 0);
  EXPECT_EQ(e->recSize(), 38);

  // The same alias in a second work area is refused.
  ASSERT_TRUE(e->select(2));
  // Aliases are compared ignoring case, so "STOCK" clashes with "Stock". The failed use leaves
  // area 2 empty.
  EXPECT_FALSE(e->use(file + " ALIAS STOCK"));
  EXPECT_EQ(e->dbfError(), 220);
  EXPECT_EQ(e->lastError().context, "Alias name \"STOCK\" already in use. [USE]");
  EXPECT_FALSE(e->isOpen());
}

// The operating system's own code (2) becomes the engine error, and fullText puts the numbered
// message line above the context.
TEST(Use, MissingFileReportsTheOperatingSystemCode) {
  TempDir dir;
  TestEngine e;
  std::string file = dir.path("nothere.dbf");
  EXPECT_FALSE(e->use(file));
  EXPECT_EQ(e->dbfError(), 2);
  EXPECT_EQ(e->lastError().context, "Failure to open " + file + " [USE/OpenDbf]");
  EXPECT_EQ(e->lastError().fullText(), "Error # 2 (File not found)\nFailure to open " + file + " [USE/OpenDbf]");
}

// Damaged files: each must give its own error and leave the work area empty.
TEST(Use, RefusesDamagedHeaders) {
  TempDir dir;
  TestEngine e;
  std::string good = dir.path("good.dbf");
  ASSERT_TRUE(e->createDbf(good, sampleFields()));
  const auto base = readFile(good);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    int code;
    std::string contextTail;
  };
  // Each case damages a copy of a good header. b[8..9] is the header length: 33 leaves room for no
  // field and 0xFFFF for too many. Cutting the file to 100 bytes ends it inside the descriptors.
  // The record length of 5 is smaller than the fields' sum.
  const Case cases[] = {
      {"shorter than 32 bytes", [](auto& b) { b.resize(20); }, 210,
       " is not a dBASE database. (Prolog is less than 32 bytes) [USE/OpenDBF]"},
      {"version 0x30", [](auto& b) { b[0] = 0x30; }, 210,
       " is not a dBASE database.(Invalid version byte)+ [USE/OpenDBF]"},
      {"no fields", [](auto& b) { b[8] = 33, b[9] = 0; }, 210,
       " is not a dBASE database. (Number of fields is out of range) [Use/OpenDbf]"},
      {"too many fields", [](auto& b) { b[8] = 0xFF, b[9] = 0xFF; }, 210,
       " is not a dBASE database. (Number of fields is out of range) [Use/OpenDbf]"},
      {"header cut short", [](auto& b) { b.resize(100); }, 100, " [Use/OpenDbf]"},
      {"terminator first", [](auto& b) { b[32] = 0x0D; }, 222, " [Use/OpenDbf]"},
      {"bad field type", [](auto& b) { b[32 + 11] = 'X'; }, 211, " [X] in "},
      {"record shorter than fields", [](auto& b) { b[10] = 5, b[11] = 0; }, 210,
       " is not a dBASE database. (Fields exceed the record length) [Use/OpenDbf]"},
  };
  // Every case rewrites the same file and must leave the work area empty. The context need only
  // contain the given tail.
  for (const auto& c : cases) {
    auto bytes = base;
    c.damage(bytes);
    std::string file = dir.path("bad.dbf");
    writeFile(file, bytes);
    EXPECT_FALSE(e->use(file)) << c.what;
    EXPECT_EQ(e->dbfError(), c.code) << c.what;
    EXPECT_NE(e->lastError().context.find(c.contextTail), std::string::npos)
        << c.what << ": " << e->lastError().context;
    EXPECT_FALSE(e->isOpen()) << c.what;
  }
}

TEST(Use, TerminatorEndsFieldListEarly) {
  TempDir dir;
  TestEngine e;
  std::string file = dir.path("t.dbf");
  ASSERT_TRUE(e->createDbf(file, sampleFields()));
  auto b = readFile(file);
  // Offset 32 + 64 is the first byte of the third descriptor. A 0x0D there ends the list, so only
  // two fields are read.
  b[32 + 2 * 32] = 0x0D;  // third descriptor is a terminator
  writeFile(file, b);
  ASSERT_TRUE(e->use(file));
  EXPECT_EQ(e->fieldCount(), 2);
}

// Builds a file in a foreign layout by hand and checks that records read back.
TEST(Use, ReadsLevel7AndDBase2TablesAndRewritesTheirHeadersInPlace) {
  TempDir dir;
  TestEngine e;
  {
    // Level 7: 68-byte prolog with language driver block, 48-byte descriptors.
    std::vector<std::uint8_t> b(48 * 1 + 69, 0);
    // The header is 117 bytes: its length is at 8, a record length of 6 at 10 and one record at 4.
    // The driver name is at 34, and field one's name is at 68, its type at 100 and its length at
    // 101. The terminator at 116 is the header's last byte. The record that follows is a blank
    // flag and "hello".
    b[0] = 0x04;
    b[8] = static_cast<std::uint8_t>(b.size()), b[9] = 0;
    b[10] = 6;
    b[4] = 1;
    std::copy_n("DBWINWE0", 8, b.begin() + 32 + 2);
    std::copy_n("WORD", 4, b.begin() + 68);
    b[68 + 32] = 'C';
    b[68 + 33] = 5;
    b[68 + 48] = 0x0D;
    for (char c : std::string(" hello")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0x1A);
    std::string file = dir.path("l7.dbf");
    writeFile(file, b);
    ASSERT_TRUE(e->use(file + " EXCLUSIVE")) << e->lastError().context;
    EXPECT_EQ(e->field(1), "WORD");
    ASSERT_TRUE(e->goTop());
    EXPECT_EQ(e->fieldText(1), "hello");
    ASSERT_TRUE(e->recallRec());  // marks the table changed: the header is rewritten at close
    ASSERT_TRUE(e->closeDbf());
    auto after = readFile(file);
    // The driver block at 32..67 must come back unchanged when close rewrites the header.
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 32, after.begin() + 68),
              std::vector<std::uint8_t>(b.begin() + 32, b.begin() + 68));
  }
  {
    // dBase II: 8-byte prolog, 16-byte descriptors, 521-byte header.
    std::vector<std::uint8_t> b(521, 0);
    // dBase II keeps the record count at 1, the date as month, day and year at 3..5, and the
    // record length at 6. Its 16-byte descriptors start at 8, with the type at +11 and the length
    // at +12. Records start at 521, and '*' flags the second one deleted.
    b[0] = 0x02;
    b[1] = 2;  // two records
    b[3] = 12, b[4] = 31, b[5] = 99;
    b[6] = 4;  // record length
    std::copy_n("CODE", 4, b.begin() + 8);
    b[8 + 11] = 'C';
    b[8 + 12] = 3;
    b[8 + 16] = 0x0D;
    for (char c : std::string(" abc*xyz")) b.push_back(static_cast<std::uint8_t>(c));
    std::string file = dir.path("d2.dbf");
    writeFile(file, b);
    ASSERT_TRUE(e->use(file + " EXCLUSIVE")) << e->lastError().context;
    EXPECT_EQ(e->recCount(), 2);
    ASSERT_TRUE(e->go(2));
    EXPECT_TRUE(e->deleted());
    EXPECT_EQ(e->fieldText(1), "xyz");
    ASSERT_TRUE(e->recallRec());
    ASSERT_TRUE(e->closeDbf());
    auto after = readFile(file);
    platform::Date d = platform::today();
    // Close keeps the count and writes today's month and year into the short prolog.
    EXPECT_EQ(after[1], 2);
    EXPECT_EQ(after[3], d.month);
    EXPECT_EQ(after[5], d.year - 1900);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 8, after.begin() + 521),
              std::vector<std::uint8_t>(b.begin() + 8, b.begin() + 521))
        << "only the 8-byte prolog is rewritten";
    // This is the second record's flag, which the recall turned from '*' to a blank.
    EXPECT_EQ(after[521 + 4], ' ');
  }
}

}  // namespace
}  // namespace shelvix::storage::testing
