// Reading and writing records, visibility and positioning (GoTop, GoBottom, SKIP,
// GO), and access to the fields in the record buffer. Records are read fresh from
// the file on every move: nothing is cached, so another program's change shows on
// the next read.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "storage/engine/engine.h"
#include "storage/engine/engine_internal.h"
#include "storage/engine/field_format.h"
#include "storage/engine/record_scan.h"

namespace shelvix::storage {

// --- raw record I/O

void Engine::readRecord(WorkArea& wa, std::int32_t r, const char* routine) {
  std::size_t got = 0;
  const std::size_t len = wa.header.recordLength;
  if (int code = wa.file->readCached(wa.recordOffset(r), wa.record.data(), len, got))
    raise(code, fileContext(wa.fileName, routine, FileUse::RecordRead));
  // A short read means the record reaches past the end of the file; it raises rather than let the
  // tail of the previous record stand in the buffer.
  if (got < len) raise(errc::kUnexpectedEnd, fileContext(wa.fileName, routine, FileUse::RecordRead));
  // Byte 0 is the deletion flag ('*' marks a deleted record, as visible and deleted test it), so
  // the code page conversion starts at byte 1 and leaves the flag as stored.
  if (wa.oem) codePage().oemToAnsi(wa.record.data() + 1, len - 1);
}

// Takes a record already in memory, such as one from a block read, through the same copy and
// conversion as readRecord, so both paths leave the same buffer.
void Engine::loadRecord(WorkArea& wa, const char* stored) {
  const std::size_t len = wa.header.recordLength;
  std::memcpy(wa.record.data(), stored, len);
  if (wa.oem) codePage().oemToAnsi(wa.record.data() + 1, len - 1);
}

void Engine::loadRecord(int workArea, const char* stored) {
  loadRecord(openArea(workArea), stored);
}

void Engine::putRecord(int workArea, std::string_view bytes) {
  WorkArea& wa = openArea(workArea);
  // At most the buffer's size is copied; shorter input leaves the rest of the buffer as it was.
  std::memcpy(wa.record.data(), bytes.data(), std::min(bytes.size(), wa.record.size()));
}

bool Engine::rereadRecord(int workArea, std::int32_t recNo) {
  WorkArea& wa = openArea(workArea);
  const std::size_t len = wa.header.recordLength;
  std::size_t got = 0;
  // Unlike readRecord, this reads with readAt and reports a failed or short read by returning
  // false instead of raising.
  if (wa.file->readAt(wa.recordOffset(recNo), wa.record.data(), len, got) != 0 || got != len) return false;
  if (wa.oem) codePage().oemToAnsi(wa.record.data() + 1, len - 1);
  return true;
}

void Engine::setFieldBytes(int workArea, int field, std::string_view bytes) {
  WorkArea& wa = openArea(workArea);
  // Field numbers start at 1; at() throws for a number outside 1..count. Longer text is cut to the
  // field length, and shorter text leaves the field's remaining bytes unchanged.
  const FieldInfo& f = wa.header.fields.at(static_cast<std::size_t>(field - 1));
  std::memcpy(wa.record.data() + f.offset, bytes.data(), std::min<std::size_t>(bytes.size(), f.length));
}

void Engine::writeRecord(WorkArea& wa, std::int32_t r, const char* routine) {
  const std::size_t len = wa.header.recordLength;
  const char* bytes = wa.record.data();
  if (wa.oem) {
    // Convert a copy: the caller's buffer keeps its ANSI text.
    std::memcpy(wa.scratch.data(), wa.record.data(), len);
    codePage().ansiToOem(wa.scratch.data() + 1, len - 1);
    bytes = wa.scratch.data();
  }
  if (wa.readOnly) raise(errc::kAccessDenied, fileContext(wa.fileName, routine));
  if (int code = wa.file->writeAt(wa.recordOffset(r), bytes, len)) raise(code, fileContext(wa.fileName, routine));
  // Writing one past the count extends it and marks the table Appended; an Appended table is never
  // set back to Modified by a later rewrite.
  if (r > wa.recCount) {
    wa.recCount = r;
    wa.state = TableState::Appended;
  } else if (wa.state != TableState::Appended) {
    wa.state = TableState::Modified;
  }
}

bool Engine::getDbfRecord(std::int32_t r) {
  return run("GetDbfRecord", false, [&] {
    WorkArea& wa = requireOpen("GetDbfRecord");
    wa.memo->discardPending();
    // The range is the count known now, with no refresh, so records another program appended stay
    // out of range until something refreshes the count.
    if (r < 1 || r > wa.recCount)
      raise(errc::kBeyondRange, "Invalid record number = " + std::to_string(r) + " [GetDbfRecord]");
    readRecord(wa, r, "GetDbfRecord");
    return true;
  });
}

bool Engine::putDbfRecord(std::int32_t r) {
  return run("PutDbfRecord", false, [&] {
    WorkArea& wa = requireOpen("PutDbfRecord");
    // One past the end appends; anything further would leave a gap of garbage records.
    if (r < 1 || r > wa.recCount + 1 || r > kMaxRecordCount)
      raise(errc::kBeyondRange, "Invalid record number = " + std::to_string(r) + " [PutDbfRecord]");
    writeRecord(wa, r, "Replace/Append/PutDbfRecord");
    return true;
  });
}

// --- visibility and positioning

bool Engine::visible(WorkArea& wa) {
  // Deleted records are hidden only while hideDeleted is set; the filter runs against the record
  // already in the buffer.
  if (wa.hideDeleted && wa.record[0] == '*') return false;
  return !wa.filter || wa.filter();
}

void Engine::blankPhantom(WorkArea& wa) {
  std::fill(wa.record.begin(), wa.record.end(), ' ');
  // The phantom position is one past the last record: with 10 records, recNo becomes 11 and the
  // buffer is all blanks.
  wa.recNo = wa.recCount + 1;
}

// The record after (or before) `from` in the work area's order; 0 when none.
std::int32_t Engine::step(WorkArea& wa, std::int32_t from, bool forward) {
  if (wa.index->ordered()) return forward ? wa.index->next(from) : wa.index->prior(from);
  if (forward) {
    // Another program may have appended: look at the file only when we run out.
    if (from >= wa.recCount) refreshCount(wa);
    // From record 10 of 10, the count is refreshed first: if another program brought it to 12, the
    // result is 11; otherwise it is 0.
    return from < wa.recCount ? from + 1 : 0;
  }
  // Stepping back from the phantom (recCount + 1) gives the last record; a stale position further
  // out is first pulled back to the phantom.
  if (from > wa.recCount + 1) from = wa.recCount + 1;
  return from > 1 ? from - 1 : 0;
}

// Reads records from `start` on in the given direction until one is visible.
// Returns its number (the record is in the buffer) or 0 when the records ran out.
std::int32_t Engine::firstVisible(WorkArea& wa, std::int32_t start, bool forward) {
  int passed = 0;
  for (std::int32_t r = start; r != 0; r = step(wa, r, forward)) {
    // A filter that passes over many records in record order reads them in
    // blocks; a record found at once costs one read as before.
    if (++passed > 4 && !wa.index->ordered()) return firstVisibleInBlocks(wa, r, forward);
    readRecord(wa, r, "GetDbfRecord");
    wa.recNo = r;
    if (visible(wa)) {
      // In tag order the next record lies anywhere in the file: start fetching
      // it now, while the caller works with this one.
      if (const std::int32_t upcoming = wa.index->upcoming(forward); upcoming >= 1 && upcoming <= wa.recCount)
        wa.file->prefetch(wa.recordOffset(upcoming), wa.header.recordLength);
      return r;
    }
  }
  return 0;
}

std::int32_t Engine::firstVisibleInBlocks(WorkArea& wa, std::int32_t r, bool forward) {
  // In a shared table the block may be stale, so a record that passes in the block is read again
  // from the file and must pass again before it is taken.
  auto visibleIn = [&](RecordBlock& block) {
    return block.find([&](std::int32_t rec, const char* stored) {
      loadRecord(wa, stored);
      wa.recNo = rec;
      if (!visible(wa)) return false;
      if (block.current()) return true;
      readRecord(wa, rec, "GetDbfRecord");
      return visible(wa);
    });
  };
  if (!forward) {
    // Backward scanning starts no later than the last known record and runs down to record 1; an
    // empty table gives 0 without a scan.
    r = std::min(r, wa.recCount);
    return r < 1 ? 0 : scanRecords(wa, r, 1, "GetDbfRecord", wa.readAhead, visibleIn);
  }
  // Each pass scans up to the count known at its start, then refreshes it; the loop ends once a
  // refresh shows no record past the last one scanned.
  for (;;) {
    if (r > wa.recCount) {
      refreshCount(wa);  // another program may have appended
      if (r > wa.recCount) return 0;
    }
    const std::int32_t to = wa.recCount;
    if (const std::int32_t found = scanRecords(wa, r, to, "GetDbfRecord", wa.readAhead, visibleIn)) return found;
    r = to + 1;
  }
}

namespace {
std::int32_t firstInOrder(WorkArea& wa, bool top) {
  if (wa.index->ordered()) return top ? wa.index->first() : wa.index->last();
  // An empty table yields 0, which makes firstVisible return 0 at once and settleAtEnd take the
  // phantom.
  if (wa.recCount == 0) return 0;
  return top ? 1 : wa.recCount;
}
}  // namespace

// GoTop and GoBottom: the first visible record from one end, or the phantom
// record with both flags set when none is visible.
void Engine::settleAtEnd(WorkArea& wa, bool top) {
  if (firstVisible(wa, firstInOrder(wa, top), top) == 0) {
    blankPhantom(wa);
    wa.eof = wa.bof = true;
  } else {
    wa.eof = wa.bof = false;
  }
}

bool Engine::goTop() {
  return run("GoTop", false, [&] {
    WorkArea& wa = requireOpen("GoTop");
    wa.memo->discardPending();
    // An empty table leaves position and flags untouched, and the count is not refreshed, unlike
    // GoBottom.
    if (wa.recCount > 0) settleAtEnd(wa, true);
    return true;
  });
}

bool Engine::goBottom() {
  return run("GoBottom", false, [&] {
    WorkArea& wa = requireOpen("GoBottom");
    wa.memo->discardPending();
    refreshCount(wa);
    settleAtEnd(wa, false);
    return true;
  });
}

bool Engine::skip(std::int32_t count) {
  return run("SKIP", false, [&] {
    WorkArea& wa = requireOpen("SKIP");
    // Built only on the error paths: SKIP is the hot loop of every scan.
    auto who = [&wa] { return "Database \"" + wa.alias + "\""; };
    // SKIP 0 rereads the current record so another program's change shows; at the phantom it only
    // blanks the buffer.
    if (count == 0) {
      if (wa.recNo >= 1 && wa.recNo <= wa.recCount)
        readRecord(wa, wa.recNo, "GetDbfRecord");
      else
        std::fill(wa.record.begin(), wa.record.end(), ' ');
      return true;
    }
    wa.memo->discardPending();
    // An empty count is refreshed once, in case another program has appended since.
    if (wa.recCount == 0) refreshCount(wa);
    if (wa.recCount == 0) {
      wa.eof = wa.bof = true;
      blankPhantom(wa);
      raise(errc::kBeyondRange, who() + " is empty." + " [SKIP]");
    }
    if (count > 0) {
      // The refresh lets a phantom position become a real record when another program appended it;
      // the eof flag still makes the skip fail.
      if (wa.recNo > wa.recCount) refreshCount(wa);
      if (wa.eof || wa.recNo > wa.recCount) raise(errc::kBeyondRange, who() + " is past EOF." + " [SKIP]");
      wa.bof = false;
      std::int32_t r = wa.recNo;
      for (std::int32_t n = 0; n < count; ++n) {
        std::int32_t next = step(wa, r, true);
        // Stepping first keeps the current record from counting as the next visible one. If the
        // records run out partway through, the skip stops on the phantom with eof set.
        r = next == 0 ? 0 : firstVisible(wa, next, true);
        if (r == 0) {
          blankPhantom(wa);
          wa.eof = true;
          return true;
        }
      }
      return true;
    }
    wa.eof = false;
    std::int32_t r = wa.recNo;
    // Starting from the phantom, the first step back lands on the last record, so SKIP -1 from EOF
    // reaches the last visible record.
    for (std::int32_t n = 0; n > count; --n) {
      std::int32_t prev = step(wa, r, false);
      std::int32_t found = prev == 0 ? 0 : firstVisible(wa, prev, false);
      if (found == 0) {
        // Ran off the front: stay on the first visible record, flagged.
        if (firstVisible(wa, firstInOrder(wa, true), true) == 0) {
          blankPhantom(wa);
          wa.eof = true;
        }
        wa.bof = true;
        return true;
      }
      r = found;
    }
    wa.bof = false;
    return true;
  });
}

bool Engine::go(std::int32_t r) {
  return run("GO", false, [&] {
    WorkArea& wa = requireOpen("GO");
    wa.memo->discardPending();
    // The count is refreshed only when r lies beyond it, so a GO to a known record costs no header
    // read.
    if (r > wa.recCount) refreshCount(wa);
    auto bad = [&] { return "Invalid record number = " + std::to_string(r) + " Database \"" + wa.alias + "\" [GO]"; };
    if (wa.recCount == 0) {
      wa.eof = wa.bof = true;
      blankPhantom(wa);
      raise(errc::kBeyondRange, bad());
    }
    // An out-of-range number leaves the phantom with eof set, while bof keeps its previous value.
    if (r < 1 || r > wa.recCount) {
      blankPhantom(wa);
      wa.eof = true;
      raise(errc::kBeyondRange, bad());
    }
    readRecord(wa, r, "GetDbfRecord");
    wa.recNo = r;
    wa.eof = wa.bof = false;
    // The index follows the new position, so a later SKIP in tag order continues from record r.
    wa.index->sync(r);
    return true;
  });
}

bool Engine::eof() {
  return run("dEOF", true, [&] {
    WorkArea& wa = requireOpen("dEOF");
    if (wa.recNo > wa.recCount) refreshCount(wa);
    // The position alone also counts as end of file, so a phantom reached without the flag still
    // reports true.
    return wa.eof || wa.recNo > wa.recCount;
  });
}

bool Engine::bof() {
  return run("dBOF", true, [&] { return requireOpen("dBOF").bof; });
}

std::int32_t Engine::recCount() {
  return run("RecCount", std::int32_t{0}, [&] {
    WorkArea& wa = requireOpen("RecCount");
    refreshCount(wa);
    return wa.recCount;
  });
}

std::int32_t Engine::recNo() {
  return run("RecNo", std::int32_t{0}, [&] { return requireOpen("RecNo").recNo; });
}

int Engine::recSize() {
  return run("RecSize", 0, [&] { return static_cast<int>(requireOpen("RecSize").header.recordLength); });
}

void Engine::clearRecord() {
  run("ClearRecord", false, [&] {
    WorkArea& wa = requireOpen("ClearRecord");
    std::fill(wa.record.begin(), wa.record.end(), ' ');
    return true;
  });
}

bool Engine::deleted() {
  return run("Deleted", false, [&] { return requireOpen("Deleted").record[0] == '*'; });
}

bool Engine::setIgnoreDel(bool hide) {
  return run("SetIgnoreDel", false, [&] {
    WorkArea& wa = requireOpen("SetIgnoreDel");
    bool was = wa.hideDeleted;
    wa.hideDeleted = hide;
    // The current record is read again after the change; the previous setting is returned.
    if (wa.recNo >= 1 && wa.recNo <= wa.recCount) readRecord(wa, wa.recNo, "GetDbfRecord");
    return was;
  });
}

// --- fields

namespace {
// Field numbers run from 1 to the field count; anything else gives nullptr.
const FieldInfo* fieldAt(WorkArea& wa, int n) {
  if (n < 1 || n > static_cast<int>(wa.header.fields.size())) return nullptr;
  return &wa.header.fields[static_cast<std::size_t>(n - 1)];
}

[[noreturn]] void unknownField(int n, const char* routine) {
  throw EngineFailure{errc::kInvalidParameter, "Invalid field number " + std::to_string(n) + " [" + routine + "]"};
}
}  // namespace

int Engine::fieldCount() {
  return run("FieldCount", 0, [&] { return static_cast<int>(requireOpen("FieldCount").header.fields.size()); });
}

std::string Engine::field(int n) {
  return run("Field", std::string(), [&] {
    const FieldInfo* f = fieldAt(requireOpen("Field"), n);
    if (!f) unknownField(n, "Field");
    return f->name;
  });
}

int Engine::fieldNo(std::string_view name) {
  return run("FieldNo", 0, [&] {
    WorkArea& wa = requireOpen("FieldNo");
    auto b = name.find_first_not_of(' ');
    if (b == std::string_view::npos) return 0;
    // The name is trimmed of spaces, cut to 10 characters and uppercased before an exact
    // comparison: "  name " is looked up as "NAME". A blank name returns 0.
    name = name.substr(b, name.find_last_not_of(' ') - b + 1);
    std::string key(name.substr(0, 10));
    for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < wa.header.fields.size(); ++i)
      if (wa.header.fields[i].name == key) return static_cast<int>(i + 1);
    return 0;
  });
}

char Engine::fieldType(int n) {
  return run("FieldType", '\0', [&] {
    const FieldInfo* f = fieldAt(requireOpen("FieldType"), n);
    if (!f) unknownField(n, "FieldType");
    return f->type;
  });
}

int Engine::fieldLen(int n) {
  return run("FieldLen", 0, [&] {
    const FieldInfo* f = fieldAt(requireOpen("FieldLen"), n);
    if (!f) unknownField(n, "FieldLen");
    return static_cast<int>(f->length);
  });
}

int Engine::fieldDec(int n) {
  return run("FieldDec", 0, [&] {
    const FieldInfo* f = fieldAt(requireOpen("FieldDec"), n);
    if (!f) unknownField(n, "FieldDec");
    return static_cast<int>(f->decimals);
  });
}

// Outside the run wrapper: no open area or a bad number gives an empty view. The view points into
// the record buffer, so the next read changes what it shows.
std::string_view Engine::fieldText(int n) {
  WorkArea* wa = currentArea();
  if (!wa) return {};
  const FieldInfo* f = fieldAt(*wa, n);
  if (!f) return {};
  return std::string_view(wa->record.data() + f->offset, f->length);
}

bool Engine::setFieldText(int n, std::string_view text) {
  return run("SetFieldText", false, [&] {
    WorkArea& wa = requireOpen("SetFieldText");
    const FieldInfo* f = fieldAt(wa, n);
    if (!f) unknownField(n, "SetFieldText");
    char* dst = wa.record.data() + f->offset;
    std::size_t k = std::min<std::size_t>(text.size(), f->length);
    std::memcpy(dst, text.data(), k);
    // The rest of the field is filled with spaces: "abc" in a field of 8 becomes "abc" followed by
    // 5 spaces.
    std::memset(dst + k, ' ', f->length - k);
    return true;
  });
}

bool Engine::setFieldNumber(int n, double value) {
  return run("SetFieldNumber", false, [&] {
    WorkArea& wa = requireOpen("SetFieldNumber");
    const FieldInfo* f = fieldAt(wa, n);
    if (!f) unknownField(n, "SetFieldNumber");
    std::string text = formatNumber(value, f->length, f->decimals);
    // Exactly the field length is copied from formatNumber's text.
    std::memcpy(wa.record.data() + f->offset, text.data(), f->length);
    return true;
  });
}

bool Engine::setRecordBuffer(std::string_view record) {
  return run("SetRecordBuffer", false, [&] {
    WorkArea& wa = requireOpen("SetRecordBuffer");
    // Unlike putRecord, this needs a record of exactly the buffer's size.
    if (record.size() != wa.record.size())
      raise(errc::kInvalidSize,
            "Record of " + std::to_string(record.size()) + " bytes for " + wa.alias + " [SetRecordBuffer]");
    std::copy(record.begin(), record.end(), wa.record.begin());
    return true;
  });
}

bool Engine::isVisible() {
  return run("IsVisible", false, [&] { return visible(requireOpen("IsVisible")); });
}

std::string_view Engine::recordBuffer() const {
  // Outside the run wrapper; a closed area gives an empty view.
  const WorkArea& wa = areas_[current_ - 1];
  if (!wa.open) return {};
  return std::string_view(wa.record.data(), wa.record.size());
}

}  // namespace shelvix::storage
