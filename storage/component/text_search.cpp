#include "storage/component/text_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "storage/engine/error_trap_scope.h"
#include "storage/engine/record_scan.h"
#include "storage/platform/code_page.h"
#include "storage/platform/code_page_case.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {

// One table that takes a stored byte straight to the upper-case ANSI byte, so the
// scan touches each byte once.
std::array<unsigned char, 256> foldTable(const platform::CodePage& cp, bool oem) {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) {
    char c = static_cast<char>(i);
    if (oem) cp.oemToAnsi(&c, 1);
    t[i] = platform::kAnsiCase.upper[static_cast<unsigned char>(c)];
  }
  return t;
}

}  // namespace

std::int32_t searchText(Engine& engine, std::string_view text, int& fieldNo, bool fromTop) {
  text = platform::trimRight(text);
  if (text.empty()) return 0;
  const WorkArea* wa = engine.area();
  if (!wa) return 0;

  std::string needle(text);
  for (auto& c : needle) c = platform::ansiUpper(c);
  const int fields = static_cast<int>(wa->header.fields.size());
  const int wanted = fieldNo >= 1 && fieldNo <= fields ? fieldNo : 0;
  fieldNo = 0;

  const std::int32_t startRec = wa->recNo;
  const std::int32_t count = engine.recCount();
  const std::size_t recLen = wa->header.recordLength;
  if (recLen == 0 || needle.size() > recLen) return 0;
  const auto fold = foldTable(engine.codePage(), wa->oem);

  // Which field each byte of a record belongs to (0: deletion flag or gap).
  std::vector<std::uint8_t> fieldAt(recLen, 0);
  for (int f = 0; f < fields; ++f) {
    const FieldInfo& fi = wa->header.fields[static_cast<std::size_t>(f)];
    if (fi.type == 'M') continue;  // block numbers are not text
    for (std::size_t b = fi.offset; b < fi.offset + fi.length && b < recLen; ++b)
      fieldAt[b] = static_cast<std::uint8_t>(f + 1);
  }

  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  // A match in one block: the fold turns the stored bytes into upper-case
  // ANSI in place, then the whole block is searched at once.
  auto matchIn = [&](RecordBlock& block) -> std::int32_t {
    char* begin = block.bytes();
    char* end = begin + static_cast<std::size_t>(block.count()) * recLen;
    for (char* p = begin; p != end; ++p) *p = static_cast<char>(fold[static_cast<unsigned char>(*p)]);
    for (char* at = begin;; ++at) {
      at = std::search(at, end, searcher);
      if (at == end) return 0;
      const std::size_t pos = static_cast<std::size_t>(at - begin);
      const std::size_t offset = pos % recLen;
      const int f = fieldAt[offset];
      if (f == 0 || (wanted != 0 && f != wanted)) continue;
      const FieldInfo& fi = wa->header.fields[static_cast<std::size_t>(f - 1)];
      if (offset + needle.size() > fi.offset + fi.length) continue;
      // Visibility needs the record as the file holds it now (deletion flag,
      // filter): GO reads it again.
      const std::int32_t hitRec = block.first() + static_cast<std::int32_t>(pos / recLen);
      ErrorTrapScope quiet(engine);
      if (engine.go(hitRec) && engine.isVisible()) {
        fieldNo = f;
        return hitRec;
      }
    }
  };

  // Records that cannot be read would look as if nothing matched: the search
  // stops and reports why.
  std::optional<EngineFailure> readError;
  // 64 bits: the record after the end-of-file position of a full table is
  // beyond the 32-bit record numbers.
  const std::int64_t from = fromTop ? 1 : std::int64_t{startRec} + 1;
  if (from >= 1 && from <= count) {
    std::vector<char> block;
    try {
      if (const std::int32_t found = scanRecords(*wa, static_cast<std::int32_t>(from), count, "Search", block, matchIn))
        return found;
    } catch (const EngineFailure& f) {
      readError = f;
    }
  }
  // Not found: back to where the search began, when that record still exists.
  {
    ErrorTrapScope quiet(engine);
    if (startRec >= 1 && startRec <= engine.recCount()) engine.go(startRec);
  }
  if (readError) engine.reportError(readError->code, readError->context);
  return 0;
}

}  // namespace shelvix::storage
