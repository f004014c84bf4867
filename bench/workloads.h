// The timed workloads of the book-table benchmark, each on its own engine so a
// step never inherits another step's open work areas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/book_generator.h"

namespace shelvix::bench {

struct BenchContext {
  std::string dbfPath;      // <workdir>/book.dbf
  std::uint32_t n = 0;      // initial records
  std::uint32_t m = 0;      // total records (n + n div 10)
  std::vector<Book> books;  // records 1..m, generated before any timing
};

// Untimed: creates the empty book.dbf with its 13 fields.
void createBookTable(const BenchContext& ctx);

// W1a, timed: exclusive open, append records 1..n, close. Returns seconds.
double appendExclusive(const BenchContext& ctx);

// Untimed: shared open, append records n+1..m under the append lock, close.
void appendSharedRest(const BenchContext& ctx);

// index_build_initial / W2, timed: exclusive open (untimed), build the tags ISBN
// (unique) and AUTHOR (descending) into the production index, close.
double buildIndex(const BenchContext& ctx);
// W1b, timed: shared open through the component with its production index,
// append records n+1..m (every tag kept current), close.
double appendSharedIndexed(const BenchContext& ctx);
// W3, timed: N div 10 exact seeks on ISBN, each checked against the record.
double seekIsbn(const BenchContext& ctx, const std::vector<std::string>& keys, std::uint32_t& found,
                bool exclusive = false);
// W4a, timed: walk the whole table in ISBN order reading the ISBN field.
double scanIsbnOrder(const BenchContext& ctx, std::uint32_t& count, bool exclusive = false);

// W4b, timed: goTop, read ISBN and skip to end of file on a shared open.
// Returns seconds; count receives the number of records visited.
double scanRecordOrder(const BenchContext& ctx, std::uint32_t& count);

// The same two workloads through the table component, as the catalog's screens
// use it (dataset protocol: append/post, first/next).
double appendExclusiveComponent(const BenchContext& ctx);
double scanRecordOrderComponent(const BenchContext& ctx, std::uint32_t& count, bool exclusive = false);

// W3..W6 take `exclusive` for their second run on an exclusive open (W3'..W6').
// W5, timed: with no active tag, set the filter UPPER(AUTHOR) = 'SMITH', go to
// the first record and count the visible ones to the end (shared open).
double filterScan(const BenchContext& ctx, std::uint32_t& count, bool exclusive = false);

// W6, timed: every record's PIC memo read in record order (0 bytes without one).
double memoRead(const BenchContext& ctx, std::uint64_t& bytes, bool exclusive = false);

// Timed: the component's text search for a text no record holds, from the top.
// `found` tells whether it (wrongly) found something.
double searchMiss(const BenchContext& ctx, const std::string& text, bool& found);

}  // namespace shelvix::bench
