// One of the engine's 33 slots for an open table: the file, its header, the
// record buffer, the position, the lock state and the per-table options.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/engine/hooks.h"
#include "storage/engine/table_header.h"
#include "storage/platform/file.h"

namespace shelvix::storage {

enum class TableState { Closed, Open, Modified, Appended };

// Record numbers are signed 32-bit and the end-of-file position is the count
// plus one: a table holds at most this many records.
constexpr std::int32_t kMaxRecordCount = 0x7FFFFFFE;

struct WorkArea {
  int number = 0;  // 1..33
  bool open = false;
  std::string fileName;  // as opened, extension included
  std::string alias;
  std::unique_ptr<platform::File> file;
  TableHeader header;
  std::vector<char> record;     // the record buffer, ANSI text
  std::vector<char> scratch;    // conversion space for writes; never seen by callers
  std::vector<char> typed;      // the buffer as the caller left it, while a write may fail
  std::vector<char> readAhead;  // records read in blocks while a scan passes over them

  std::int32_t recNo = 0;
  std::int32_t recCount = 0;
  bool eof = true;
  bool bof = true;
  TableState state = TableState::Closed;

  bool exclusive = false;  // opened exclusively (or multi-user mode off)
  bool readOnly = false;
  bool oem = true;  // convert text between OEM (file) and ANSI (buffer)
  bool hideDeleted = false;
  std::function<bool()> filter;  // visibility of the record in the buffer
  // The production-index flag was written to the file through this work area
  // since it opened (a clearing then takes it back in the file as well).
  bool productionFlagWritten = false;

  // Locks held through this work area. Record locks newest first.
  bool fileLock = false;
  bool appendLock = false;
  std::vector<std::int32_t> recordLocks;

  std::unique_ptr<MemoHooks> memo;
  std::unique_ptr<IndexHooks> index;

  std::uint64_t recordOffset(std::int32_t r) const {
    return header.headerLength + static_cast<std::uint64_t>(r - 1) * header.recordLength;
  }
  bool locksApply(bool multiUser) const { return multiUser && !exclusive; }
};

}  // namespace shelvix::storage
