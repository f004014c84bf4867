// The multiple-index file: header and tag table bytes, trees built bottom-up,
// walking and seeking in both directions, inserts that split nodes and roots,
// removals, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "storage/index/mdx_file.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using testing::readFile;
using testing::TempDir;

// Builds a fixed 10-character key, e.g. key10(42) gives "K000000042". The zero padding makes
// string order match numeric order, and the width matches charTag's keyLength of 10.
std::string key10(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%09d", i);
  return buf;
}

// A character tag with 10-byte keys over the expression "name". The descending and unique flags
// let each test pick the order and duplicate rule it checks.
TagDefinition charTag(const std::string& name, bool descending = false, bool unique = false) {
  TagDefinition d;
  d.name = name;
  d.keyExpression = "name";
  d.keyType = KeyType::Character;
  d.keyLength = 10;
  d.descending = descending;
  d.unique = unique;
  return d;
}

// Reduces entries to their record numbers so a tag's order can be compared with a literal vector.
std::vector<std::int32_t> recNos(const std::vector<KeyEntry>& e) {
  std::vector<std::int32_t> r;
  for (const auto& x : e) r.push_back(x.recNo);
  return r;
}

// A new file with no tags is 2048 bytes, four 512-byte pages as byte 32 shows. The tests check
// fixed header bytes, and the name stored NUL-terminated from offset 4.
TEST(MdxFile, NewFileHeader) {
  TempDir dir;
  const std::string path = dir.path("book.mdx");
  { auto f = MdxFile::create(path, "book"); }
  auto b = readFile(path);
  ASSERT_EQ(b.size(), 2048u);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[4])), "book");
  EXPECT_EQ(b[20], 2);
  EXPECT_EQ(b[22] | (b[23] << 8), 1024);
  EXPECT_EQ(b[24], 1);
  EXPECT_EQ(b[25], 48);
  EXPECT_EQ(b[26], 32);
  EXPECT_EQ(b[28], 0);
  EXPECT_EQ(b[32], 4) << "the file's length in pages";
  // The year byte is today's year minus 1900, stored at two separate offsets in the header.
  platform::Date d = platform::today();
  EXPECT_EQ(b[44], d.year - 1900);
  EXPECT_EQ(b[1], d.year - 1900);
}

// 5000 keys, sorted and in record order, build the tree bottom-up through addTag with true. The
// file is then reopened and walked, seeked and stepped both ways.
TEST(MdxFile, BuildsWalksAndReopens) {
  TempDir dir;
  const std::string path = dir.path("t.mdx");
  const int n = 5000;
  {
    auto f = MdxFile::create(path, "t");
    std::vector<KeyEntry> sorted;
    for (int i = 1; i <= n; ++i) sorted.push_back({key10(i), i});
    MdxTag& tag = f->addTag(charTag("name"), sorted, true);
    EXPECT_EQ(tag.itemLength(), 16);
    // 63 items of 16 bytes after an 8-byte node header take 1016 bytes, which fits one 1024-byte
    // block.
    EXPECT_EQ(tag.keysPerNode(), 63);
  }
  auto b = readFile(path);
  EXPECT_EQ(b.size() % 1024, 0u);
  // The page counter times 512 must equal the file size. A 1024-byte block is therefore two pages.
  EXPECT_EQ((b[32] | (b[33] << 8)) * 512u, b.size()) << "page counter = file length in pages";
  EXPECT_EQ(b[28], 1);
  // Tag table entries start at byte 512+32. Each entry's first two bytes give the page of that
  // tag's header, and the tag name is at +4.
  const std::uint32_t hdr = b[512 + 32] | (b[512 + 33] << 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[512 + 32 + 4])), "NAME");
  EXPECT_EQ(b[512 + 32 + 19], 2);
  EXPECT_EQ(b[512 + 32 + 20], 'C');
  const std::size_t th = hdr * 512u;
  EXPECT_EQ(b[th + 8], 0x10);
  EXPECT_EQ(b[th + 9], 'C');
  EXPECT_EQ(b[th + 12], 10);
  EXPECT_EQ(b[th + 14], 63);
  EXPECT_EQ(b[th + 18], 16);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[th + 24])), "name");

  auto f = MdxFile::open(path, platform::ShareMode::DenyNone);
  ASSERT_EQ(f->tagCount(), 1);
  MdxTag& tag = f->tag(0);
  auto all = tag.entries();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(n));
  // Keys were built in record order, so the walk yields records 1..n in turn.
  for (int i = 0; i < n; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)].recNo, i + 1);
  EXPECT_EQ(tag.last(), n);
  // The cursor stays where last() left it, so prior() steps back from the final entry.
  EXPECT_EQ(tag.prior(), n - 1);
  EXPECT_EQ(tag.seek(key10(4321)), 4321);
  EXPECT_EQ(tag.next(), 4322);
  // A length-9 seek matches a prefix. "K00000012" starts key10(120) to key10(129), and the first
  // in order is record 120.
  EXPECT_EQ(tag.seek("K00000012", 9), 120) << "prefix: first key starting with it";
  // "Z" sorts after every "K" key, so nothing is found. prior() from the first entry also returns
  // 0.
  EXPECT_EQ(tag.seek("Z"), 0);
  EXPECT_EQ(tag.first(), 1);
  EXPECT_EQ(tag.prior(), 0);
}

TEST(MdxFile, EqualKeysUniqueAndDescending) {
  TempDir dir;
  auto f = MdxFile::create(dir.path("e.mdx"), "e");
  std::vector<KeyEntry> sorted = {{key10(1), 1}, {key10(2), 3}, {key10(2), 5}, {key10(3), 2}};
  MdxTag& plain = f->addTag(charTag("plain"), sorted, true);
  EXPECT_TRUE(plain.insert(key10(2), 9));
  // Among equal keys, the inserted record 9 is placed before the existing records 3 and 5.
  EXPECT_EQ(recNos(plain.entries()), (std::vector<std::int32_t>{1, 9, 3, 5, 2})) << "a new equal key goes first";

  // A unique tag built from three equal keys keeps only the first, record 1. A further equal key
  // is refused with false until the holder is removed.
  MdxTag& uniq = f->addTag(charTag("uniq", false, true), {{key10(2), 1}, {key10(2), 2}, {key10(2), 3}}, true);
  EXPECT_EQ(recNos(uniq.entries()), (std::vector<std::int32_t>{1}));
  EXPECT_FALSE(uniq.insert(key10(2), 4));
  EXPECT_TRUE(uniq.remove(key10(2), 1));
  EXPECT_TRUE(uniq.insert(key10(7), 1));
  EXPECT_EQ(uniq.entries().size(), 1u);

  std::vector<KeyEntry> desc = {{"ZULU      ", 1}, {"MIKE      ", 2}, {"MIKA      ", 3}, {"ALPHA     ", 4}};
  MdxTag& down = f->addTag(charTag("down", true), desc, true);
  EXPECT_EQ(recNos(down.entries()), (std::vector<std::int32_t>{1, 2, 3, 4}));
  // In descending order MIKE comes before MIKA, so the first key with prefix "MI" is record 2.
  EXPECT_EQ(down.seek("MI", 2), 2) << "first key with the prefix in tag order";
  EXPECT_TRUE(down.insert("NOVEMBER  ", 5));
  // NOVEMBER lands between ZULU and MIKE, as descending order requires.
  EXPECT_EQ(recNos(down.entries()), (std::vector<std::int32_t>{1, 5, 2, 3, 4}));
}

TEST(MdxFile, RandomInsertsSplitNodesAndRoots) {
  TempDir dir;
  const std::string path = dir.path("r.mdx");
  // Keys are v % 5000, so each key occurs four times. The fixed seed 42 makes the shuffled insert
  // order the same on every run.
  std::vector<int> values(20000);
  for (int i = 0; i < static_cast<int>(values.size()); ++i) values[static_cast<std::size_t>(i)] = i;
  std::shuffle(values.begin(), values.end(), std::mt19937(42));
  std::uint32_t firstRoot = 0;
  {
    auto f = MdxFile::create(path, "r");
    // An empty list with false gives one empty leaf as the root, so first() returns 0.
    MdxTag& tag = f->addTag(charTag("r"), {}, false);
    firstRoot = tag.rootPage();
    EXPECT_EQ(tag.first(), 0) << "an empty tag is one empty leaf";
    for (int v : values) ASSERT_TRUE(tag.insert(key10(v % 5000), v + 1));
    EXPECT_NE(tag.rootPage(), firstRoot) << "the root split";
  }
  auto f = MdxFile::open(path, platform::ShareMode::DenyNone);
  MdxTag& tag = f->tag(0);
  auto all = tag.entries();
  ASSERT_EQ(all.size(), values.size());
  // Only keys are compared, since equal keys may hold their records in any order.
  EXPECT_TRUE(
      std::is_sorted(all.begin(), all.end(), [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; }));
  std::vector<std::int32_t> recs = recNos(all);
  std::sort(recs.begin(), recs.end());
  // After sorting, the record numbers must be exactly 1..20000: none lost or doubled by the
  // splits.
  for (std::size_t i = 0; i < recs.size(); ++i) ASSERT_EQ(recs[i], static_cast<std::int32_t>(i + 1));
  // Backwards gives the same entries reversed.
  std::vector<KeyEntry> back;
  // Walks from the last entry with prior(), pairing each record with the key under the cursor.
  for (std::int32_t r = tag.last(); r != 0; r = tag.prior()) back.push_back({tag.currentKey(), r});
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(recNos(back), recNos(all));

  // Removes the first 10000 shuffled values by exact key and record. Removing the same pair again
  // then fails.
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(tag.remove(key10(values[i] % 5000), values[i] + 1)) << i;
  EXPECT_FALSE(tag.remove(key10(values[0] % 5000), values[0] + 1));
  EXPECT_EQ(tag.entries().size(), 10000u);
  // values[15000] was not among the removed ones, so seekEntry must find that exact key and record
  // pair among its equal keys.
  EXPECT_TRUE(tag.seekEntry(key10(values[15000] % 5000), values[15000] + 1));

  // Counting and skipping a leaf at a time over leaves the removals thinned
  // out agree with the walk entry by entry, up to and past either end.
  const std::vector<KeyEntry> left = tag.entries();
  const auto n = static_cast<std::int32_t>(left.size());
  // Starting points cover both ends, the middle and a position inside the first leaf.
  for (std::int32_t at : {0, 1, 37, n / 2, n - 2, n - 1}) {
    const KeyEntry& e = left[static_cast<std::size_t>(at)];
    ASSERT_TRUE(tag.seekEntry(e.key, e.recNo));
    EXPECT_EQ(tag.entriesBefore(), at);
    // Step sizes reach exactly one before the start and one past the end. For example, at=37 and
    // by=-38 give to=-1, so skip must return 0.
    for (std::int32_t by : {-at - 1, -at, -1, 0, 1, 29, 1000, n - 1 - at, n - at}) {
      ASSERT_TRUE(tag.seekEntry(e.key, e.recNo));
      const std::int32_t to = at + by;
      const std::int32_t want = to >= 0 && to < n ? left[static_cast<std::size_t>(to)].recNo : 0;
      EXPECT_EQ(tag.skip(by), want) << "from " << at << " by " << by;
      // current() is only checked when the skip landed on an entry.
      if (want) {
        EXPECT_EQ(tag.current(), want);
      }
    }
  }
}

TEST(MdxFile, SplitsLeaveAWholeFileForOtherReaders) {
  // Built leaves are full, so the first inserts split them; a split claims new
  // blocks at the end of the file and writes each of them once. After every
  // change another program must find the page counter equal to the length and
  // every entry in place, however many tags split in that change.
  struct Case {
    const char* what;
    // Keys 2, 4, 6 and so on leave every odd key free, so each insert falls between existing keys.
    int built;    // entries per tag, key10(2, 4, 6, ...)
    int tags;     // tags changed together
    int inserts;  // odd keys added to each tag, one change each
  };
  // 63 entries fill exactly one leaf, which is then the root. 63*3 fill three leaves under a
  // parent. 63*63 = 3969 entries need enough splits to reach a new root.
  const Case cases[] = {
      {"a leaf splits under its parent", 63 * 3, 1, 1},
      {"the root leaf splits", 63, 1, 1},
      {"two tags split in one change", 63, 2, 1},
      {"splits climb to a new root", 63 * 63, 2, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.path("s.mdx");
    {
      auto built = MdxFile::create(path, "s");
      std::vector<KeyEntry> sorted;
      for (int i = 1; i <= c.built; ++i) sorted.push_back({key10(2 * i), i});
      for (int t = 0; t < c.tags; ++t) built->addTag(charTag("t" + std::to_string(t)), sorted, true);
    }
    auto f = MdxFile::open(path, platform::ShareMode::DenyNone);
    std::vector<int> odd;
    // The odd keys 1..2*built-1 are shuffled with seed 7, so inserts hit leaves in no set order.
    for (int i = 0; i < c.built; ++i) odd.push_back(2 * i + 1);
    std::shuffle(odd.begin(), odd.end(), std::mt19937(7));
    for (int k = 0; k < c.inserts; ++k) {
      // New records are numbered after the built ones, one insert into each tag before every
      // flush.
      for (int t = 0; t < c.tags; ++t) ASSERT_TRUE(f->tag(t).insert(key10(odd[k]), c.built + k + 1));
      f->flush();
      const auto b = readFile(path);
      ASSERT_EQ(b.size() % 1024, 0u) << "after insert " << k;
      // Three counter bytes are read here, so a counter above 65535 would still be compared
      // correctly.
      ASSERT_EQ((b[32] | (b[33] << 8) | (b[34] << 16)) * 512u, b.size()) << "after insert " << k;
    }
    // A second, separate open of the same path stands for another program reading the file.
    auto other = MdxFile::open(path, platform::ShareMode::DenyNone);
    for (int t = 0; t < c.tags; ++t) {
      const auto all = other->tag(t).entries();
      ASSERT_EQ(all.size(), static_cast<std::size_t>(c.built + c.inserts));
      EXPECT_TRUE(
          std::is_sorted(all.begin(), all.end(), [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; }));
    }
  }
}

TEST(MdxFile, TagTableThreadsAndReplacement) {
  TempDir dir;
  const std::string path = dir.path("th.mdx");
  {
    auto f = MdxFile::create(path, "th");
    // Four tags are added, then TITLE is added again. The count stays 4 because the second TITLE
    // replaces the first.
    for (const char* name : {"ISBN", "AUTHOR", "TITLE", "BETA"}) f->addTag(charTag(name), {}, false);
    f->addTag(charTag("TITLE"), {{key10(1), 1}}, true);  // replaces: the last entry takes its place
    EXPECT_EQ(f->tagCount(), 4);
  }
  auto b = readFile(path);
  // entry reads byte `field` of 32-byte tag table slot k, counting slots from 1. name reads the
  // NUL-terminated name at +4 of that slot.
  auto entry = [&](int k, int field) {
    return b[512 + 32 * static_cast<std::size_t>(k) + static_cast<std::size_t>(field)];
  };
  auto name = [&](int k) {
    return std::string(reinterpret_cast<char*>(&b[512 + 32 * static_cast<std::size_t>(k) + 4]));
  };
  // BETA, the last slot, has moved into TITLE's old slot 3, and the new TITLE takes slot 4.
  ASSERT_EQ(name(1), "ISBN");
  ASSERT_EQ(name(2), "AUTHOR");
  ASSERT_EQ(name(3), "BETA");
  ASSERT_EQ(name(4), "TITLE");
  // Bytes 16 and 17 hold left and right slot numbers, which thread the slots into a tree ordered
  // by name: AUTHOR < ISBN < TITLE, and BETA > AUTHOR.
  EXPECT_EQ(entry(1, 16), 2) << "AUTHOR left of ISBN";
  EXPECT_EQ(entry(1, 17), 4) << "TITLE right of ISBN";
  EXPECT_EQ(entry(2, 17), 3) << "BETA right of AUTHOR";
  EXPECT_EQ(entry(3, 18), 2);
  EXPECT_EQ(entry(4, 18), 1);
  EXPECT_EQ(entry(1, 18), 0);
}

// The bytes of a new file at `path` with one tag holding one key, to be damaged.
std::vector<std::uint8_t> oneKeyFile(const std::string& path) {
  // The temporary MdxFile is destroyed at the end of this statement, before the bytes are read.
  MdxFile::create(path, "d")->addTag(charTag("a"), {{key10(1), 1}}, true);
  return readFile(path);
}

// Each case damages a copy of the good bytes at one spot and writes it back. Opening must then
// throw an EngineFailure with the listed code.
TEST(MdxFile, DamagedFilesAreRefused) {
  TempDir dir;
  const std::string path = dir.path("d.mdx");
  const auto good = oneKeyFile(path);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    int code;
  };
  const Case cases[] = {
      {"too short", [](auto& b) { b.resize(3000); }, 222},
      {"tag page past the end", [](auto& b) { b[512 + 32] = 0xF0, b[512 + 33] = 0x0F; }, 222},
      {"bad key type", [&](auto& b) { b[(good[512 + 32] | (good[512 + 33] << 8)) * 512u + 9] = 'X'; }, 222},
      {"key length 0", [&](auto& b) { b[(good[512 + 32] | (good[512 + 33] << 8)) * 512u + 12] = 0; }, 266},
      {"too many tags", [](auto& b) { b[28] = 60; }, 222},
      {"another version", [](auto& b) { b[0] = 3; }, 223},
      {"no version", [](auto& b) { b[0] = 0; }, 223},
      // The 10-byte key of the tag read as a number or a date would be read past.
      {"numeric key not 12 bytes", [&](auto& b) { b[(good[512 + 32] | (good[512 + 33] << 8)) * 512u + 9] = 'N'; }, 222},
      {"date key not 8 bytes", [&](auto& b) { b[(good[512 + 32] | (good[512 + 33] << 8)) * 512u + 9] = 'D'; }, 222},
  };
  for (const auto& c : cases) {
    // Each case starts again from the undamaged bytes.
    auto bytes = good;
    c.damage(bytes);
    testing::writeFile(path, bytes);
    try {
      auto f = MdxFile::open(path, platform::ShareMode::DenyNone);
      FAIL() << c.what;
    } catch (const EngineFailure& e) {
      EXPECT_EQ(e.code, c.code) << c.what;
    }
  }
  // A node whose key count is beyond reason is caught when it is read.
  auto bytes = good;
  const std::uint32_t hdr = good[512 + 32] | (good[512 + 33] << 8);
  // The root page number is the first two bytes of the tag header. The first byte of a node holds
  // its key count.
  const std::uint32_t root = good[hdr * 512u] | (good[hdr * 512u + 1] << 8);
  // 0xFF is far beyond the 63 keys a node holds. Opening still succeeds, and the count is only
  // rejected when the node is read.
  bytes[root * 512u] = 0xFF;
  testing::writeFile(path, bytes);
  auto f = MdxFile::open(path, platform::ShareMode::DenyNone);
  EXPECT_THROW(f->tag(0).first(), EngineFailure);
}

// Every walk over a damaged tree ends with an engine error: no crash, no
// endless loop, no walk longer than the file.
TEST(MdxFile, DamagedTreesEndInErrors) {
  TempDir dir;
  const std::string path = dir.path("t.mdx");
  {
    std::vector<KeyEntry> sorted;
    // 300 keys need more than one 63-key leaf, so the root is interior.
    for (int i = 1; i <= 300; ++i) sorted.push_back({key10(i), i});
    auto f = MdxFile::create(path, "t");
    f->addTag(charTag("a"), sorted, true);
  }
  const auto good = readFile(path);
  const std::uint32_t hdr = good[512 + 32] | (good[512 + 33] << 8);
  const std::uint32_t root = good[hdr * 512u] | (good[hdr * 512u + 1] << 8);
  const std::size_t rootAt = root * 512u;
  ASSERT_GT(good[rootAt], 1) << "the root is an interior node";
  // Child pointers in the root start 8 bytes in, one per 16-byte item.
  auto childAt = [&](std::size_t i) { return rootAt + 8 + i * 16; };  // item length 16
  const std::uint32_t firstLeaf = good[childAt(0)] | (good[childAt(0) + 1] << 8);
  // Writes v as four little-endian bytes.
  auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xFF;
  };
  const std::string tag = path + " [tag: A]";
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    int code;
    std::string context;  // empty: not checked
  };
  const Case cases[] = {
      {"child page 0", [&](auto& b) { put(b, childAt(1), 0); }, 254,
       "Invalid Node Number (0) in DBF Area 0, Order 1 " + tag + " [GetNode]"},
      {"child past the end", [&](auto& b) { put(b, childAt(1), 0x7FFE); }, 222,
       "Error reading index file: " + tag + " [SeekAndRead]"},
      {"child in the header", [&](auto& b) { put(b, childAt(1), 2); }, 222, ""},
      {"child between blocks", [&](auto& b) { put(b, childAt(1), firstLeaf + 1); }, 222, ""},
      {"child is its own parent", [&](auto& b) { put(b, childAt(1), root); }, 222,
       "Index file corrupted. " + tag + " [GetNode]"},
      {"every child the same leaf",
       [&](auto& b) {
         // With every child pointing at the first leaf, a walk would meet the same leaf
         // repeatedly.
         for (std::size_t i = 0; i < good[rootAt]; ++i) put(b, childAt(i), firstLeaf);
       },
       222, ""},
      {"leaf count past the block", [&](auto& b) { put(b, firstLeaf * 512u, 64); }, 222, ""},
      {"a leaf names record -2147483648", [&](auto& b) { put(b, firstLeaf * 512u + 8, 0x80000000u); }, 222,
       "Index file corrupted. " + tag + " [GetNode]"},
      {"a leaf names record 0", [&](auto& b) { put(b, firstLeaf * 512u + 8, 0); }, 222, ""},
      {"file cut inside a node", [&](auto& b) { b.resize(b.size() - 3000); }, 222, ""},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    testing::writeFile(path, bytes);
    // Both directions are run, each on a fresh open, so nothing cached by one walk reaches the
    // other.
    for (bool forward : {true, false}) {
      try {
        auto f = MdxFile::open(path, platform::ShareMode::DenyNone);
        MdxTag& t = f->tag(0);
        // However damaged, a walk visits no more keys than the file's blocks can hold.
        const std::size_t most = bytes.size() / 1024 * 63;
        std::size_t steps = 0;
        for (std::int32_t r = forward ? t.first() : t.last(); r != 0; r = forward ? t.next() : t.prior())
          ASSERT_LT(++steps, most) << c.what << ": walked longer than the file";
        // Reaching here means the walk ended normally, which is a failure for damaged bytes.
        ADD_FAILURE() << c.what << ": walk ended without an error";
      } catch (const EngineFailure& e) {
        EXPECT_EQ(e.code, c.code) << c.what;
        if (!c.context.empty()) {
          EXPECT_EQ(e.context, c.context) << c.what;
        }
      }
    }
  }
}

TEST(MdxFile, ABlockNamedByTagsOfOtherKeyLengthsIsDamage) {
  // Tag B's root pointer damaged to name tag A's root: the nodes cached for one
  // tag hold keys of its length, which the other must not take for its own.
  TempDir dir;
  const std::string path = dir.path("k.mdx");
  {
    auto f = MdxFile::create(path, "k");
    std::vector<KeyEntry> a, b;
    for (int i = 1; i <= 100; ++i) {
      a.push_back({key10(i), i});
      // B's keys are A's keys plus "XY", 12 bytes against 10.
      b.push_back({key10(i) + "XY", i});
    }
    f->addTag(charTag("a"), a, true);
    TagDefinition longer = charTag("b");
    longer.keyLength = 12;
    f->addTag(longer, b, true);
  }
  auto bytes = readFile(path);
  auto get32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24));
  };
  // get32 reads four little-endian bytes. Tag A's table slot is at 512+32 and B's at 512+64.
  const std::size_t headerA = get32(512 + 32) * 512u, headerB = get32(512 + 64) * 512u;
  // Copies A's root pointer, the first four bytes of its header, into B's header.
  for (int i = 0; i < 4; ++i)
    bytes[headerB + static_cast<std::size_t>(i)] = bytes[headerA + static_cast<std::size_t>(i)];
  testing::writeFile(path, bytes);
  struct Case {
    const char* what;
    int walked, changed;  // tag walked first, then tag changed
  };
  // Each case first walks one tag to fill the node cache, then inserts into the other.
  const Case cases[] = {{"A's nodes cached, B inserts", 0, 1}, {"B's nodes cached, A inserts", 1, 0}};
  for (const Case& c : cases) {
    auto f = MdxFile::open(path, platform::ShareMode::DenyNone);
    try {
      for (std::int32_t r = f->tag(c.walked).first(); r != 0;) r = f->tag(c.walked).next();
    } catch (const EngineFailure&) {
      // B read as if its keys were 12 bytes may already look damaged.
    }
    try {
      // The inserted key has the changed tag's own length, all 'K'.
      f->tag(c.changed).insert(std::string(static_cast<std::size_t>(f->tag(c.changed).definition().keyLength), 'K'),
                               999);
      ADD_FAILURE() << c.what << ": the insert went through";
    } catch (const EngineFailure& e) {
      EXPECT_EQ(e.code, 222) << c.what;
    }
  }
}

TEST(MdxFile, ImpossibleTagHeaderLengthsAreRefused) {
  TempDir dir;
  const std::string path = dir.path("h.mdx");
  const auto good = oneKeyFile(path);
  const std::uint32_t hdr = good[512 + 32] | (good[512 + 33] << 8);
  // Bytes 18 and 14 of the tag header hold the item length and keys per node. Set to 200, either
  // one makes a node larger than a 1024-byte block, e.g. 200*16 = 3200 bytes.
  const std::pair<const char*, std::size_t> fields[] = {{"item length", 18}, {"keys per node", 14}};
  for (const auto& [what, offset] : fields) {
    auto bytes = good;
    bytes[hdr * 512u + offset] = 200;
    testing::writeFile(path, bytes);
    try {
      MdxFile::open(path, platform::ShareMode::DenyNone);
      ADD_FAILURE() << what;
    } catch (const EngineFailure& e) {
      EXPECT_EQ(e.code, 222) << what;
      // The refusal names the file path in its context text.
      EXPECT_EQ(e.context, "Invalid dBASE key expression or corrupted index file " + path) << what;
    }
  }
}

}  // namespace
}  // namespace shelvix::storage
