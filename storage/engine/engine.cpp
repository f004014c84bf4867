// Work areas, the error trap, opening, creating and closing tables, and the
// header rewrite. Record access, editing and locks live in their own files.
#include "storage/engine/engine.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "storage/engine/engine_internal.h"
#include "storage/platform/file_swap.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

using platform::Access;
using platform::baseName;
using platform::equalsIgnoringAsciiCase;
using platform::File;
using platform::ShareMode;
using platform::trim;
using platform::upperAscii;

Engine::Engine() {
  for (int i = 0; i < kWorkAreas; ++i) areas_[i].number = i + 1;
}

Engine::~Engine() {
  trap_ = false;
  for (auto& wa : areas_) {
    if (!wa.open) continue;
    try {
      closeArea(wa);
    } catch (const EngineFailure&) {
      // Ending the program: errors of our own kind are ignored, as at any close-down.
    }
  }
}

void Engine::setLayers(std::unique_ptr<StorageLayers> layers) {
  layers_ = std::move(layers);
}

StorageLayers& Engine::layers() {
  // A programming error, not a file's: whoever makes an engine for tables with
  // memo fields installs the memo layer first.
  if (!layers_) throw std::logic_error("a table with memo fields needs the memo layer installed on its engine");
  return *layers_;
}

// --- error plumbing

void Engine::raise(int code, std::string context) {
  throw EngineFailure{code, std::move(context)};
}

void Engine::report(const EngineFailure& f) {
  lastError_.code = static_cast<std::uint16_t>(f.code);
  lastError_.context = f.context;
  if (trap_ && callbacks_.errorHandler) callbacks_.errorHandler(lastError_);
}

void Engine::fail(int code, std::string context) {
  report(EngineFailure{code, std::move(context)});
}

void Engine::reportError(int code, std::string context) {
  if (code == 0) {
    lastError_ = {};
    return;
  }
  fail(code, std::move(context));
}

WorkArea& Engine::requireOpen(const char* routine) {
  WorkArea& wa = areas_[current_ - 1];
  if (!wa.open)
    raise(errc::kNoDatabase,
          std::string("No database in use [") + routine + "]  WorkArea = " + std::to_string(current_));
  return wa;
}

bool Engine::errorTrapOff() {
  bool was = trap_;
  trap_ = false;
  return was;
}

bool Engine::errorTrapOn() {
  bool was = trap_;
  trap_ = true;
  return was;
}

bool Engine::isOpen() const {
  return areas_[current_ - 1].open;
}

WorkArea* Engine::currentArea() {
  WorkArea& wa = areas_[current_ - 1];
  return wa.open ? &wa : nullptr;
}

const WorkArea* Engine::area() const {
  const WorkArea& wa = areas_[current_ - 1];
  return wa.open ? &wa : nullptr;
}

const WorkArea* Engine::area(int workArea) const {
  if (workArea < 1 || workArea > kWorkAreas) return nullptr;
  const WorkArea& wa = areas_[workArea - 1];
  return wa.open ? &wa : nullptr;
}

WorkArea& Engine::openArea(int workArea) {
  return areas_[static_cast<std::size_t>(workArea - 1)];
}

void Engine::setProductionIndexFlag(bool present) {
  WorkArea* wa = currentArea();
  if (!wa || wa->readOnly) return;
  const std::uint8_t flag = present ? 1 : 0;
  if (!present && !wa->productionFlagWritten) {
    wa->header.prolog[kProductionIndexByte] = 0;
    return;
  }
  if (present && wa->header.prolog[kProductionIndexByte] == 1) return;
  wa->header.prolog[kProductionIndexByte] = flag;
  // A flag that is set goes to the file at once: another program (or another
  // table object of ours) opening the table meanwhile must find the index and
  // keep it current with its edits; a flag set so is taken back the same way
  // when the index is not made after all. It is one byte that nothing else
  // writes, so the file holds the old flag or the new one, and the header's
  // other bytes (the count others may be changing) are left alone. Should the
  // write fail, the next rewrite of the header (at the latest on closing)
  // writes it and reports.
  wa->productionFlagWritten = present;
  if (wa->header.kind != HeaderKind::DBase2 && wa->file && wa->file->writeAt(kProductionIndexByte, &flag, 1) == 0) {
    if (settings_.flushOnEveryWrite) wa->file->flush();
    return;
  }
  if (wa->state == TableState::Open) wa->state = TableState::Modified;
}

std::string Engine::fileName() {
  return run("FileName", std::string(), [&] { return requireOpen("FileName").fileName; });
}

std::string Engine::alias() {
  return run("Alias", std::string(), [&] { return requireOpen("Alias").alias; });
}

// --- work areas

bool Engine::select(int workArea) {
  return run("Select", false, [&] {
    if (workArea < 0 || workArea > kWorkAreas)
      raise(errc::kInvalidParameter, "Invalid workarea selected = [Select(" + std::to_string(workArea) + ")]");
    if (workArea == 0) {
      auto it = std::find_if(areas_.begin(), areas_.end(), [](const WorkArea& w) { return !w.open; });
      if (it == areas_.end()) raise(errc::kInvalidParameter, "No free workarea available [Select(0)]");
      workArea = it->number;
    }
    current_ = workArea;
    return true;
  });
}

namespace {

struct UseCommand {
  std::string file;
  bool exclusive = false;
  std::string alias;
};

UseCommand parseUse(std::string_view command) {
  UseCommand u;
  std::string up = upperAscii(command);
  auto aliasAt = up.find(" ALIAS ");
  auto exclAt = up.find(" EXCLUSIVE");
  u.exclusive = exclAt != std::string::npos;
  auto nameEnd = std::min(aliasAt, exclAt);
  u.file = trim(command.substr(0, std::min(nameEnd, command.size())));
  if (aliasAt != std::string::npos) {
    std::string_view rest = command.substr(aliasAt + 7);
    auto b = rest.find_first_not_of(' ');
    if (b != std::string_view::npos) {
      rest = rest.substr(b);
      u.alias = std::string(rest.substr(0, rest.find(' ')));
    }
  }
  return u;
}

}  // namespace

bool Engine::use(std::string_view command) {
  return run("USE", false, [&] {
    WorkArea& wa = areas_[current_ - 1];
    if (wa.open) closeArea(wa);
    if (trim(command).empty()) return true;

    UseCommand cmd = parseUse(command);
    std::string path = platform::findIgnoringCase(platform::withExtension(cmd.file, "DBF"));
    std::string alias = cmd.alias.empty() ? upperAscii(baseName(path)) : cmd.alias;
    if (alias.size() > 64) alias.resize(64);
    for (const auto& other : areas_) {
      if (other.open && other.number != wa.number && equalsIgnoringAsciiCase(other.alias, alias))
        raise(errc::kInvalidParameter, "Alias name \"" + alias + "\" already in use. [USE]");
    }

    bool exclusive = cmd.exclusive || !settings_.multiUser;
    Access access = settings_.readOnlyOverride ? Access::ReadOnly : Access::ReadWrite;
    // A pack that was killed while it put its files in place is finished
    // first; should that fail, the open below says what is missing.
    if (access == Access::ReadWrite) platform::finishInterruptedSwap(path, faults_);
    std::unique_ptr<File> file;
    if (int code = File::open(path, access, exclusive ? ShareMode::Exclusive : ShareMode::DenyNone, file, faults_))
      raise(code, "Failure to open " + path + " [USE/OpenDbf]");

    std::array<std::uint8_t, 32> prolog{};
    std::size_t got = 0;
    if (int code = file->readAt(0, prolog.data(), prolog.size(), got))
      raise(code, "Error reading " + path + " [Use/OpenDbf]");
    if (got < 32)
      raise(errc::kNotADbf,
            path + " is not a dBASE database." + " (" + "Prolog is less than 32 bytes" + ") [USE/OpenDBF]");
    if (!isAcceptedVersion(prolog[0]))
      raise(errc::kNotADbf, path + " is not a dBASE database." + "(" + "Invalid version byte" + ")+ [USE/OpenDBF]");

    int fieldCount = 0;
    TableHeader header = readProlog(prolog, fieldCount);
    if (fieldCount < 1 || fieldCount > 255)
      raise(errc::kNotADbf,
            path + " is not a dBASE database." + " (" + "Number of fields is out of range" + ") [Use/OpenDbf]");

    std::vector<std::uint8_t> bytes(header.headerLength);
    if (int code = file->readAt(0, bytes.data(), bytes.size(), got))
      raise(code, "Error reading " + path + " [Use/OpenDbf]");
    if (got < bytes.size()) raise(errc::kDiskRead, "Error reading " + path + " [Use/OpenDbf]");
    std::string badName;
    char badType = 0;
    switch (readDescriptors(bytes, fieldCount, header, badName, badType)) {
      case DescriptorResult::TerminatorFirst: raise(errc::kCorruptIndex, "Error reading " + path + " [Use/OpenDbf]");
      case DescriptorResult::BadType:
        raise(errc::kBadFieldDefinition,
              "Field: " + badName + " [" + std::string(1, badType) + "] in " + path + " is not a valid field type");
      case DescriptorResult::FieldsExceedRecord:
        // A record shorter than its fields would make every field access run past
        // the record buffer: refuse the file like any other broken header.
        raise(errc::kNotADbf,
              path + " is not a dBASE database." + " (" + "Fields exceed the record length" + ") [Use/OpenDbf]");
      case DescriptorResult::Ok: break;
    }

    std::uint64_t size = 0;
    if (settings_.countFromFileSize && file->size(size) == 0)
      header.recordCount = static_cast<std::uint32_t>(
          size > header.headerLength ? (size - header.headerLength) / header.recordLength : 0);

    wa.fileName = path;
    wa.alias = alias;
    wa.header = std::move(header);
    wa.file = std::move(file);
    wa.record.assign(wa.header.recordLength, ' ');
    wa.scratch.assign(wa.header.recordLength, ' ');
    wa.recCount = static_cast<std::int32_t>(std::min<std::uint32_t>(wa.header.recordCount, kMaxRecordCount));
    wa.recNo = wa.recCount == 0 ? 0 : 1;
    wa.eof = wa.bof = wa.recCount == 0;
    wa.state = TableState::Open;
    wa.exclusive = exclusive;
    // Records are read through the file's mapping where the system offers one:
    // as fresh as a read per record in a shared table, and without copying
    // blocks ahead in an exclusive one. Elsewhere nobody else can write an
    // exclusive table, so its records may stay in memory.
    if (!wa.file->enableMappedReads() && exclusive && settings_.exclusiveReadCacheBytes > 0)
      wa.file->enableReadCache(settings_.exclusiveReadCacheBytes);
    wa.readOnly = access == Access::ReadOnly;
    wa.oem = settings_.oemConversion;
    wa.hideDeleted = false;
    wa.filter = nullptr;
    wa.productionFlagWritten = false;
    wa.fileLock = wa.appendLock = false;
    wa.recordLocks.clear();
    wa.index = std::make_unique<IndexHooks>();
    wa.memo = std::make_unique<MemoHooks>();
    wa.open = true;

    if (wa.header.hasMemo()) {
      try {
        wa.memo = layers().openMemoFile(path);
      } catch (const EngineFailure& f) {
        wa.open = false;
        wa.file.reset();
        wa.state = TableState::Closed;
        raise(f.code, "Problem opening memo file [USE(" + std::string(command) + ",<@Buffer>,0)]");
      }
    }
    return true;
  });
}

bool Engine::createDbf(const std::string& fileName, const std::vector<FieldDef>& defs) {
  return run("CreateDBF", false, [&] {
    std::uint8_t tableType = settings_.tableType;
    bool memoTypesAllowed = tableType == 0x8B || tableType == 0x8C;
    const std::string refused = "Invalid dBASE field definition [CreateDBF]";
    if (defs.empty() || defs.size() > 255) raise(errc::kBadFieldDefinition, refused);

    // The version byte decides the layout: dBase level 7 (0x8C) has a language
    // driver block after the prolog and 48-byte descriptors.
    bool hasMemo = std::any_of(defs.begin(), defs.end(), [](const FieldDef& d) {
      char t = upperAscii(d.type);
      return t == 'M' || t == 'B' || t == 'G' || t == 'P';
    });
    const std::uint8_t version = hasMemo ? tableType : 0x03;
    const bool level7 = version == 0x8C || version == 0x04;
    const std::size_t first = level7 ? 68 : 32, size = level7 ? 48 : 32;
    const std::size_t typeAt = level7 ? 32 : 11, lengthAt = level7 ? 33 : 16, decimalsAt = level7 ? 34 : 17;
    std::size_t headerLength = first + size * defs.size() + 1;
    std::vector<std::uint8_t> header(headerLength, 0);
    if (level7) std::copy_n("DBWINWE0", 8, header.begin() + 32);
    std::uint32_t recordLength = 1;
    for (std::size_t i = 0; i < defs.size(); ++i) {
      const FieldDef& d = defs[i];
      char type = upperAscii(d.type);
      if (tableType == 0x83 && type == 'F') type = 'N';
      std::string name = upperAscii(trim(d.name).substr(0, 10));
      if (name.empty()) raise(errc::kBadFieldDefinition, refused);
      int length = d.length;
      switch (type) {
        case 'D': length = 8; break;
        case 'L': length = 1; break;
        case 'C':
        case 'N':
        case 'F':
          if (length <= 0) raise(errc::kBadFieldDefinition, refused);
          break;
        default: length = 10; break;
      }
      // A byte holds the length: anything wider cannot be described by the file.
      if (length > 255 || (type == 'C' && length > 254)) raise(errc::kBadFieldDefinition, refused);
      bool valid = type == 'C' || type == 'D' || type == 'F' || type == 'L' || type == 'M' || type == 'N' ||
                   (memoTypesAllowed && (type == 'B' || type == 'G' || type == 'P'));
      if (!valid) raise(errc::kBadFieldDefinition, refused);
      int decimals = (type == 'N' || type == 'F') ? std::clamp(d.decimals, 0, 255) : 0;
      std::uint8_t* desc = &header[first + size * i];
      std::copy(name.begin(), name.end(), desc);
      desc[typeAt] = static_cast<std::uint8_t>(type);
      desc[lengthAt] = static_cast<std::uint8_t>(length);
      desc[decimalsAt] = static_cast<std::uint8_t>(decimals);
      recordLength += static_cast<std::uint32_t>(length);
    }
    if (recordLength > 0xFFFF || headerLength > 0xFFFF) raise(errc::kBadFieldDefinition, refused);
    header[headerLength - 1] = 0x0D;
    header[8] = headerLength & 0xFF, header[9] = (headerLength >> 8) & 0xFF;
    header[10] = recordLength & 0xFF, header[11] = (recordLength >> 8) & 0xFF;
    header[0] = version;

    std::string path = platform::withExtension(fileName, "DBF");
    std::unique_ptr<File> file;
    if (int code = File::create(path, file, faults_)) raise(code, "Error writing " + path + ". [CreateDbf]");
    if (int code = file->writeAt(0, header.data(), header.size())) {
      file.reset();
      raise(code, "Error writing " + path + ". [CreateDbf]");
    }
    // Closing a freshly appended table writes the dated header and the end marker.
    WorkArea scratch;
    int count = 0;
    std::array<std::uint8_t, 32> prolog{};
    std::copy_n(header.begin(), 32, prolog.begin());
    scratch.header = readProlog(prolog, count);
    scratch.file = std::move(file);
    scratch.fileName = path;
    scratch.exclusive = true;
    scratch.state = TableState::Appended;
    rewriteHeader(scratch);
    scratch.file.reset();
    if (hasMemo) layers().createMemoFile(path);
    return true;
  });
}

bool Engine::closeDbf() {
  return run("CloseDbf", false, [&] {
    closeArea(requireOpen("CloseDbf"));
    return true;
  });
}

bool Engine::flushDbf() {
  return run("FlushDbf", false, [&] {
    WorkArea& wa = requireOpen("FlushDbf");
    rewriteHeader(wa);
    if (!wa.readOnly) {
      if (int code = wa.file->flush()) raise(code, fileContext(wa.fileName, "FlushDbf"));
    }
    return true;
  });
}

void Engine::closeArea(WorkArea& wa) {
  // Whatever fails, the work area ends up free and the file closed.
  struct Release {
    WorkArea& wa;
    ~Release() {
      wa.index.reset();
      wa.memo.reset();
      wa.filter = nullptr;
      wa.file.reset();
      wa.open = false;
      wa.state = TableState::Closed;
      wa.fileLock = wa.appendLock = false;
      wa.recordLocks.clear();
      wa.recNo = wa.recCount = 0;
    }
  } release{wa};
  if (wa.index) wa.index->close();
  refreshCount(wa);
  releaseLocks(wa);
  if (wa.memo) wa.memo->close();
  wa.filter = nullptr;
  try {
    rewriteHeader(wa);
  } catch (const EngineFailure& f) {
    raise(f.code, f.context.substr(0, f.context.rfind(" [")) + " [CloseDbf(" + wa.alias + ")]");
  }
}

void Engine::rewriteHeader(WorkArea& wa) {
  if (wa.state != TableState::Modified && wa.state != TableState::Appended) return;
  if (wa.readOnly) {
    wa.state = TableState::Open;
    return;
  }
  const std::string context = fileContext(wa.fileName, "Replace/Append/PutDbfRecord");
  // Another program may append between our count refresh and the end marker: in a
  // shared table the rewrite happens under the append lock, so the marker can only
  // land after the last record. Without the lock (someone is appending right now)
  // the marker is left to that appender's own close.
  bool shared = wa.locksApply(settings_.multiUser);
  bool tookLock = false;
  if (shared && !wa.appendLock && !wa.fileLock) {
    tookLock = wa.file->tryLock(settings_.lockRegionBase + 1, 1);
  }
  bool markerSafe = !shared || wa.appendLock || wa.fileLock || tookLock;
  if (shared) refreshCount(wa);

  // Bytes 16-27 belong to whoever else wrote them: take them fresh from the file.
  if (wa.header.kind != HeaderKind::DBase2) {
    std::uint8_t keep[12];
    std::size_t got = 0;
    if (wa.file->readAt(16, keep, sizeof keep, got) == 0 && got == sizeof keep)
      std::copy_n(keep, sizeof keep, wa.header.prolog.begin() + 16);
  }
  platform::Date d = platform::today();
  wa.header.stamp(d.year, d.month, d.day, static_cast<std::uint32_t>(wa.recCount));
  int code = wa.file->writeAt(0, wa.header.prolog.data(), wa.header.prologSize());
  if (code == 0 && wa.state == TableState::Appended && markerSafe) {
    const std::uint8_t eofMark = 0x1A;
    code = wa.file->writeAt(wa.recordOffset(wa.recCount + 1), &eofMark, 1);
  }
  if (tookLock) wa.file->unlock(settings_.lockRegionBase + 1, 1);
  if (code) raise(code, context);
  if (settings_.flushOnEveryWrite)
    if (int flushed = wa.file->flush()) raise(flushed, context);
  wa.state = TableState::Open;
}

void Engine::refreshCount(WorkArea& wa) {
  if (wa.exclusive) return;
  countFromFile(wa);
}

void Engine::countFromFile(WorkArea& wa) {
  if (!wa.file) return;
  std::uint64_t size = 0;
  if (wa.file->size(size) != 0 || wa.header.recordLength == 0) return;
  std::uint64_t n = size > wa.header.headerLength ? (size - wa.header.headerLength) / wa.header.recordLength : 0;
  wa.recCount = static_cast<std::int32_t>(std::min<std::uint64_t>(n, kMaxRecordCount));
}

// --- per work area options

void Engine::setFilter(std::function<bool()> visible) {
  if (WorkArea* wa = currentArea()) wa->filter = std::move(visible);
}

void Engine::setOemConversion(bool on) {
  if (WorkArea* wa = currentArea()) wa->oem = on;
}

MemoHooks* Engine::memo() {
  WorkArea* wa = currentArea();
  return wa ? wa->memo.get() : nullptr;
}

IndexHooks* Engine::index() {
  WorkArea* wa = currentArea();
  return wa ? wa->index.get() : nullptr;
}

void Engine::setIndexHooks(std::unique_ptr<IndexHooks> hooks) {
  if (WorkArea* wa = currentArea()) wa->index = hooks ? std::move(hooks) : std::make_unique<IndexHooks>();
}

std::unique_ptr<IndexHooks> Engine::releaseIndexHooks() {
  WorkArea* wa = currentArea();
  if (!wa) return nullptr;
  std::unique_ptr<IndexHooks> hooks = std::move(wa->index);
  wa->index = std::make_unique<IndexHooks>();
  return hooks;
}

}  // namespace shelvix::storage
