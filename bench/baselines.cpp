/*
 * Times three baseline workloads over data taken from the benchmark context: writing every record
 * image with its memo to a plain file, reading the ISBN bytes of every record through a read-only
 * mapping of the table file, and copying every memo in 4096-byte pieces. All inputs are built
 * before the stopwatch starts, so only the writing, reading or copying is timed. Each function
 * returns seconds, or -1 on failure, and passes a byte or record count out through a reference.
 * The bytes each function reads are summed into a count that is then used, so the reads cannot be
 * dropped.
 */
#include "bench/baselines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "storage/platform/file.h"
#include "storage/platform/file_view.h"

namespace shelvix::bench {
namespace {

// The memos of records from..to (1-based), generated before any timing.
std::vector<std::string> memosOfBooks(const BenchContext& ctx, std::uint32_t from, std::uint32_t to) {
  std::vector<std::string> memos;
  // Memos come out in record order and only for records with hasMemo, so a caller walking records
  // from `from` can take them with one running index.
  for (std::uint32_t i = from; i <= to; ++i)
    if (ctx.books[i - 1].hasMemo) memos.push_back(memoOf(i));
  return memos;
}

std::uint32_t littleEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  // Walks from the last byte down, so p[0] is the least significant: bytes 0x10, 0x27 with bytes=2
  // give 0x2710 = 10000.
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | p[k];
  return v;
}

// Where the ISBN field starts in a record (after the deletion flag and the
// fields before it), and its width.
std::size_t isbnOffset() {
  std::size_t offset = 1;
  // Sums the widths of the fields before ISBN; with the book table's four 30-wide fields this
  // gives 1 + 120 = 121.
  for (int f = 1; f < kIsbn; ++f) offset += static_cast<std::size_t>(bookFields()[f - 1].length);
  return offset;
}

}  // namespace

double sequentialWriteBaseline(const BenchContext& ctx, const std::string& file, std::uint64_t& bytes) {
  std::vector<std::string> images;
  images.reserve(ctx.n);
  // Images and memos are made here, before the stopwatch starts, so generation is not part of the
  // figure.
  for (std::uint32_t i = 1; i <= ctx.n; ++i) images.push_back(recordImage(ctx.books[i - 1]));
  const std::vector<std::string> memos = memosOfBooks(ctx, 1, ctx.n);
  std::uint64_t written = 0;
  Stopwatch sw;
  sw.start();
  // The open is inside the timed region, as creating the file is part of the workload.
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return -1;
  std::size_t nextMemo = 0;
  for (std::uint32_t i = 1; i <= ctx.n; ++i) {
    written += std::fwrite(images[i - 1].data(), 1, images[i - 1].size(), out);
    if (ctx.books[i - 1].hasMemo) {
      // nextMemo advances only on memo records, which matches the order memosOfBooks produced.
      const std::string& m = memos[nextMemo++];
      written += std::fwrite(m.data(), 1, m.size(), out);
    }
  }
  // Closing flushes the stream's buffer, so the last writes are counted in the time; a failed
  // close turns the result into -1.
  const bool closed = std::fclose(out) == 0;
  const double t = sw.seconds();
  storage::platform::removeFile(file);
  bytes = written;
  return closed ? t : -1;
}

double mappedScanBaseline(const BenchContext& ctx, std::uint32_t& count) {
  count = 0;
  const std::unique_ptr<storage::platform::FileView> view = storage::platform::FileView::open(ctx.dbfPath);
  // The header fields read below lie in bytes 4 to 11, so anything shorter than 32 bytes is
  // refused.
  if (!view || view->size() < 32) return -1;
  const unsigned char* file = view->data();
  const std::uint32_t records = littleEndian(file + 4, 4);
  const std::size_t headerLength = littleEndian(file + 8, 2);
  const std::size_t recordLength = littleEndian(file + 10, 2);
  // The product is taken in 64 bits so a large record count cannot wrap and pass a file too small
  // for its declared records.
  if (headerLength + std::uint64_t{records} * recordLength > view->size()) return -1;
  const std::size_t isbnAt = isbnOffset();
  const std::size_t isbnWidth = static_cast<std::size_t>(bookFields()[kIsbn - 1].length);
  std::uint32_t visited = 0;
  std::size_t touched = 0;  // keeps the reads observable
  Stopwatch sw;
  sw.start();
  for (const unsigned char* record = file + headerLength; visited < records; record += recordLength, ++visited) {
    const unsigned char* isbn = record + isbnAt;
    for (std::size_t k = 0; k < isbnWidth; ++k) touched += isbn[k];
  }
  const double t = sw.seconds();
  // Reports zero records when the ISBN byte sum is zero, which ties the count to the bytes
  // actually read.
  count = touched ? visited : 0;
  return t;
}

double memoCopyBaseline(const BenchContext& ctx, std::uint64_t& bytes) {
  const std::vector<std::string> memos = memosOfBooks(ctx, 1, ctx.m);
  char chunk[4096];
  std::uint64_t copied = 0;
  std::size_t touched = 0;
  // Called through a pointer the compiler must read, so it cannot see that
  // only one byte of each copy is looked at and copy that byte alone.
  void* (*volatile copy)(void*, const void*, std::size_t) = std::memcpy;
  Stopwatch sw;
  sw.start();
  for (const std::string& memo : memos) {
    for (std::size_t at = 0; at < memo.size(); at += sizeof chunk) {
      // The last piece of a memo may be shorter: a 5000-byte memo gives 4096, then 904.
      const std::size_t n = std::min(sizeof chunk, memo.size() - at);
      copy(chunk, memo.data() + at, n);
      // Reads the last byte copied, so each copy's result is used.
      touched += static_cast<unsigned char>(chunk[n - 1]);
      copied += n;
    }
  }
  const double t = sw.seconds();
  // With nothing copied, copied (0) is reported as is; otherwise a zero byte sum reports 0.
  bytes = touched || copied == 0 ? copied : 0;
  return t;
}

}  // namespace shelvix::bench
