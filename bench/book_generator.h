// Data generator of the book-table benchmark: the xorshift32 stream, the word
// lists and the record builder shared with the peer benchmark, so both engines
// write byte-identical tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/engine/engine.h"

namespace shelvix::bench {

// xorshift32; rnd(n) = next() mod n.
class XorShift32 {
 public:
  explicit XorShift32(std::uint32_t seed) : s_(seed) {}
  std::uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  std::uint32_t rnd(std::uint32_t n) { return next() % n; }

 private:
  std::uint32_t s_;
};

inline constexpr std::uint32_t kRecordSeed = 12345;
inline constexpr std::uint32_t kSeekSeed = 54321;

// Field numbers of book.dbf (from 1).
enum BookField : int {
  kTitle = 1,
  kAuthor,
  kAuthor2,
  kAuthor3,
  kIsbn,
  kPages,
  kMovie,
  kWebpage,
  kPic,
  kPublisher,
  kFirstEd,
  kPrice,
  kGenre,
  kBookFieldCount = kGenre
};

// The 13 fields of book.dbf in order; record length 306 with the deletion flag.
const std::vector<storage::FieldDef>& bookFields();
inline constexpr int kBookRecordSize = 306;

struct Book {
  std::uint32_t number = 0;               // i, from 1
  std::string text[kBookFieldCount + 1];  // by field number; text[kPic] stays empty
  bool hasMemo = false;                   // every 10th record carries a memo in PIC
};

// ISBN-13 of record i (no draw).
std::string isbnOf(std::uint32_t i);

// Builds record i from the stream (records must be drawn in order 1, 2, ...).
Book makeBook(XorShift32& rng, std::uint32_t i);

// All records 1..count from a fresh stream.
std::vector<Book> makeBooks(std::uint32_t count);

// The 2048-byte memo of record i (meaningful when i mod 10 = 0).
std::string memoOf(std::uint32_t i);

// The 306-byte record image (deletion flag blank, PIC blanked), as on disk.
std::string recordImage(const Book& book);

// The W3 seek keys: N div 10 ISBNs drawn from the second stream.
std::vector<std::string> seekKeys(std::uint32_t n, std::uint32_t m);

}  // namespace shelvix::bench
