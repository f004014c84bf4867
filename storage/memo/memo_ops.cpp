// The memo routines of the current work area, with the engine's error model:
// every failure is an EngineFailure turned into the engine's last error here.
#include "storage/memo/memo_ops.h"

#include <new>
#include <vector>

#include "storage/memo/table_memo.h"
#include "storage/platform/text.h"

namespace shelvix::storage::memo {

namespace {

// Pieces in which memo contents move to and from files: large enough that a
// copy runs at the speed of the disk.
constexpr std::size_t kFileChunk = 1 << 18;

// Throws rather than returns; `run` catches the EngineFailure and records its code and context as
// the engine's last error.
[[noreturn]] void fail(int code, std::string context) {
  throw EngineFailure{code, std::move(context)};
}

// Builds the type text for the 220 message when a named field is not a memo field. C, D, L and M
// give a word, N and F add width and decimals (N width 10 decimals 2 gives "Numeric, width: 10
// decimals: 2"), and any other type gives its letter as is.
std::string typeText(const FieldInfo& f) {
  switch (f.type) {
    case 'C': return "Character";
    case 'D': return "Date";
    case 'L': return "Logical";
    case 'M': return "Memo";
    case 'N':
    case 'F': return "Numeric, width: " + std::to_string(f.length) + " decimals: " + std::to_string(f.decimals);
    default: return std::string(1, f.type);
  }
}

// M, B, G and P fields all hold a block number in the record and count as memo fields.
bool isMemoType(char type) {
  return type == 'M' || type == 'B' || type == 'G' || type == 'P';
}

// Where the memo of `field` in the current record is read from: for 1003.
std::string readContext(TableMemo& tm, std::int64_t block) {
  // Made only when error 1003 is reported, through the lazy context of `startRead`, as "<memo
  // path> 17 Record # 3 [CreateBlobDescriptor]". readMemo and blobToFile use it too, so their 1003
  // carries the CreateBlobDescriptor tag.
  return tm.file().path() + " " + std::to_string(block) + " Record # " + std::to_string(tm.area().recNo) +
         " [CreateBlobDescriptor]";
}

}  // namespace

// Clears the last error first, so a routine that succeeds leaves 0 behind. An EngineFailure keeps
// its own code and context. Out of memory gets a context chosen by routine name: GetMemo adds the
// record number, CreateBlobDescriptor gives " [CreateMemoDescriptor]", and every other routine
// gives " [LockMemoPadAndSeekEOF]". Both cases return `failValue`; other exceptions pass through.
template <class Result, class Body>
Result MemoOps::run(const char* routine, Result failValue, Body&& body) {
  engine_.reportError(0, {});
  try {
    return body();
  } catch (const EngineFailure& f) {
    engine_.reportError(f.code, f.context);
  } catch (const std::bad_alloc&) {
    std::string r = routine;
    std::string context = r == "GetMemo"                ? " Record # " + std::to_string(engine_.recNo()) + " [GetMemo]"
                          : r == "CreateBlobDescriptor" ? std::string(" [CreateMemoDescriptor]")
                                                        : std::string(" [LockMemoPadAndSeekEOF]");
    // An allocation failure may strike in the middle of a stream, so the descriptor is abandoned,
    // but only when the current area still has an open memo layer.
    if (TableMemo* tm = tableMemo(engine_)) tm->blob().abandon();
    engine_.reportError(errc::kOutOfMemory, context);
  }
  return failValue;
}

// Null when the engine's memo hooks are absent or are not a TableMemo, and also when the work area
// is not open.
TableMemo* MemoOps::tableMemo(Engine& engine) {
  auto* tm = dynamic_cast<TableMemo*>(engine.memo());
  return tm && tm->area().open ? tm : nullptr;
}

// Checks in order: no current work area fails with kNoDatabase and the work area number; an open
// area whose table has no memo layer fails with kNoMemoField and the alias.
TableMemo& MemoOps::requireMemo(const char* routine) {
  const WorkArea* wa = engine_.area();
  if (!wa)
    fail(errc::kNoDatabase,
         std::string("No database in use [") + routine + "]  WorkArea = " + std::to_string(engine_.currentWorkArea()));
  TableMemo* tm = tableMemo(engine_);
  if (!tm) fail(errc::kNoMemoField, wa->alias + " No Memo Field [" + routine + "]");
  return *tm;
}

// Linear search: the first field whose name matches without regard to ASCII case decides. A match
// of the wrong type fails at once rather than looking on.
int MemoOps::memoField(TableMemo& tm, std::string_view name, const char* routine) {
  const auto& fields = tm.area().header.fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!platform::equalsIgnoringAsciiCase(fields[i].name, name)) continue;
    if (!isMemoType(fields[i].type)) {
      std::string n(name);
      fail(errc::kInvalidParameter, "\"" + std::string(routine) + "()\" expects field \"" + n +
                                        "\" to be of type:\r\n\"memo\".\"" + n + "\" actually is: \"" +
                                        typeText(fields[i]) + "\"");
    }
    // Field numbers are 1-based; `fieldBlock` and `setFieldBlock` index with `field - 1`.
    return static_cast<int>(i + 1);
  }
  // `fail` never returns, so no return value is needed after it.
  fail(errc::kInvalidParameter,
       "Field \"" + std::string(name) + "\" not in \"" + tm.area().alias + "\" [" + routine + "]");
}

int MemoOps::mFieldType(std::string_view field) {
  return run("GetMFieldType", -1, [&] {
    TableMemo& tm = requireMemo("GetMFieldType");
    std::int64_t block = tm.fieldBlock(memoField(tm, field, "GetMFieldType"));
    // `fieldBlock` parses the field's text, and blanks or text that is not a number give 0. So "
    // " gives 0, "   12" gives 1 and "  -5" gives 2.
    return block == 0 ? 0 : block > 0 ? 1 : 2;
  });
}

std::int64_t MemoOps::memoBlock(std::string_view field) {
  return run("MemoBlock", std::int64_t{-1}, [&] {
    TableMemo& tm = requireMemo("MemoBlock");
    return tm.fieldBlock(memoField(tm, field, "MemoBlock"));
  });
}

bool MemoOps::setBlobField(std::string_view field, const void* data, std::size_t length) {
  return run("SetBlobField", false, [&] {
    TableMemo& tm = requireMemo("SetBlobField");
    int f = memoField(tm, field, "SetBlobField");
    // Any open descriptor is finished first, so a stream's pending block header is written before
    // `writeAhead` allocates new blocks.
    tm.blob().finish();
    tm.writeAhead(f, data, length);
    return true;
  });
}

bool MemoOps::stageBlobField(std::string_view field, std::string bytes) {
  return run("StageBlobField", false, [&] {
    TableMemo& tm = requireMemo("StageBlobField");
    // Nothing touches the memo file here; the bytes wait for the record write.
    tm.stage(memoField(tm, field, "StageBlobField"), std::move(bytes));
    return true;
  });
}

bool MemoOps::freeMemo(std::int64_t block) {
  return run("FreeMemo", false, [&] {
    TableMemo& tm = requireMemo("FreeMemo");
    // Sets locking and flush-on-write from the current settings before the free changes the chain.
    tm.prepareWrite();
    tm.file().freeMemo(block, "FreeMemo");
    return true;
  });
}

bool MemoOps::readMemo(std::string_view field, std::string& out) {
  // Cleared outside `run`, so a failure leaves `out` empty.
  out.clear();
  return run("GetMemo", false, [&] {
    TableMemo& tm = requireMemo("GetMemo");
    int f = memoField(tm, field, "GetMemo");
    std::int64_t block = tm.fieldBlock(f);
    BlobDescriptor& blob = tm.blob();
    blob.finish();
    blob.startRead(
        tm.file(), f, block, [&] { return readContext(tm, block); }, TextConversion::Off, tm.codePage());
    // For a memo of unknown length, seeking to the end makes the descriptor scan for the 0x1A.
    // Block 0 skips the seek and reads nothing.
    std::uint64_t length = block == 0 ? 0 : blob.seek(0, SeekOrigin::End);
    blob.seek(0, SeekOrigin::Begin);
    out.resize(static_cast<std::size_t>(length));
    std::size_t got = 0;
    while (got < out.size()) {
      std::size_t n = blob.read(out.data() + got, out.size() - got);
      if (n == 0) break;
      got += n;
    }
    // Trims to the bytes actually read in case a read stops short of the measured length.
    out.resize(got);
    blob.finish();
    return true;
  });
}

std::int64_t MemoOps::blobToFile(std::string_view field, const std::string& path) {
  return run("BlobToFile", std::int64_t{-1}, [&] {
    TableMemo& tm = requireMemo("BlobToFile");
    int f = memoField(tm, field, "BlobToFile");
    std::int64_t block = tm.fieldBlock(f);
    BlobDescriptor& blob = tm.blob();
    blob.finish();
    blob.startRead(
        tm.file(), f, block, [&] { return readContext(tm, block); }, TextConversion::Off, tm.codePage());
    std::unique_ptr<platform::File> out;
    // The output is created (or truncated) before any byte is read, so an empty memo still leaves
    // an empty file and returns 0.
    if (int code = platform::File::create(path, out, engine_.faultPlan())) fail(code, fileContext(path, "BlobToFile"));
    std::vector<char> buffer(kFileChunk);
    std::uint64_t total = 0;
    // Moves the memo in 256 KiB chunks. A read of 0 ends the loop, and each chunk is written at
    // the running total.
    for (;;) {
      std::size_t n = blob.read(buffer.data(), buffer.size());
      if (n == 0) break;
      if (int code = out->writeAt(total, buffer.data(), n)) fail(code, fileContext(path, "BlobToFile"));
      total += n;
    }
    blob.finish();
    return static_cast<std::int64_t>(total);
  });
}

std::int64_t MemoOps::fileToBlob(const std::string& path, std::string_view field) {
  return run("FileToBlob", std::int64_t{-1}, [&] {
    TableMemo& tm = requireMemo("FileToBlob");
    int f = memoField(tm, field, "FileToBlob");
    std::unique_ptr<platform::File> in;
    // The source is opened before the descriptor is touched, so a missing file fails without
    // starting a write.
    if (int code = platform::File::open(path, platform::Access::ReadOnly, platform::ShareMode::DenyNone, in,
                                        engine_.faultPlan()))
      fail(code, fileContext(path, "FileToBlob"));
    BlobDescriptor& blob = tm.blob();
    blob.finish();
    tm.prepareWrite();
    // An expected length of 0 means unknown, so the memo goes at the end of the memo file. The
    // field's current block is passed as the old block.
    blob.startWrite(tm.file(), f, tm.fieldBlock(f), 0, TextConversion::Off, tm.codePage(), "FileToBlob");
    std::vector<char> buffer(kFileChunk);
    std::uint64_t total = 0;
    try {
      for (;;) {
        std::size_t got = 0;
        if (int code = in->readAt(total, buffer.data(), buffer.size(), got))
          fail(code, fileContext(path, "FileToBlob"));
        if (got == 0) break;
        blob.write(buffer.data(), got);
        total += got;
      }
    } catch (...) {
      // Abandoning releases the memo file's lock taken by `startWrite`; the rethrow lets `run`
      // report the failure.
      blob.abandon();
      throw;
    }
    // `finish` writes the block header and returns the first block, which goes into the record
    // buffer only on success.
    tm.setFieldBlock(f, blob.finish());
    return static_cast<std::int64_t>(total);
  });
}

bool MemoOps::createBlob(std::string_view field, BlobMode mode, std::uint64_t expectedLength, TextConversion text) {
  return run("CreateBlobDescriptor", false, [&] {
    TableMemo& tm = requireMemo("CreateBlobDescriptor");
    int f = memoField(tm, field, "CreateBlobDescriptor");
    BlobDescriptor& blob = tm.blob();
    // Ends the previous descriptor, writing its header if it was writing. A mode other than Read
    // or Write stops here and leaves no descriptor open.
    blob.finish();
    std::int64_t block = tm.fieldBlock(f);
    if (mode == BlobMode::Read) {
      blob.startRead(
          tm.file(), f, block, [&] { return readContext(tm, block); }, text, tm.codePage());
    } else if (mode == BlobMode::Write) {
      tm.prepareWrite();
      blob.startWrite(tm.file(), f, block, expectedLength, text, tm.codePage(), "CreateBlobDescriptor");
    }
    return true;
  });
}

std::int64_t MemoOps::readBlob(void* buffer, std::size_t n) {
  return run("ReadBlob", std::int64_t{-1}, [&] {
    TableMemo& tm = requireMemo("ReadBlob");
    return static_cast<std::int64_t>(tm.blob().read(static_cast<char*>(buffer), n));
  });
}

std::int64_t MemoOps::writeBlob(const void* bytes, std::size_t n) {
  return run("WriteBlob", std::int64_t{-1}, [&] {
    TableMemo& tm = requireMemo("WriteBlob");
    // Any failure abandons the write so the lock is released. The blocks written so far stay
    // unused until Pack.
    try {
      return static_cast<std::int64_t>(tm.blob().write(static_cast<const char*>(bytes), n));
    } catch (...) {
      tm.blob().abandon();
      throw;
    }
  });
}

std::int64_t MemoOps::seekBlob(std::int64_t offset, SeekOrigin origin) {
  return run("SeekBlob", std::int64_t{-1}, [&] {
    TableMemo& tm = requireMemo("SeekBlob");
    return static_cast<std::int64_t>(tm.blob().seek(offset, origin));
  });
}

std::int64_t MemoOps::destroyBlob() {
  return run("DestroyBlobDescriptor", std::int64_t{-1}, [&] {
    TableMemo& tm = requireMemo("DestroyBlobDescriptor");
    BlobDescriptor& blob = tm.blob();
    // Mode and field are taken before `finish`, so they describe the descriptor being ended.
    BlobMode mode = blob.mode();
    int f = blob.field();
    std::uint32_t block = blob.finish();
    // Only a write bound to a field updates the record buffer. With no descriptor the result is 0,
    // not the value `finish` returned.
    if (mode == BlobMode::Write && f > 0) tm.setFieldBlock(f, block);
    return static_cast<std::int64_t>(mode == BlobMode::None ? 0 : block);
  });
}

std::int64_t MemoOps::copyMemo(int sourceWorkArea, std::int64_t sourceBlock) {
  return run("CopyMemo", std::int64_t{-1}, [&] {
    TableMemo& target = requireMemo("CopyMemo");
    const int current = engine_.currentWorkArea();
    TableMemo* source = nullptr;
    // The source area's memo layer can only be reached while it is current, so it is selected
    // briefly and then the original area is selected again. An out-of-range number or a failed
    // select leaves `source` null, which fails with the target's alias.
    if (sourceWorkArea >= 1 && sourceWorkArea <= Engine::kWorkAreas && engine_.select(sourceWorkArea)) {
      source = tableMemo(engine_);
      engine_.select(current);
    }
    if (!source) fail(errc::kNoMemoField, target.area().alias + " No Memo Field [CopyMemo]");
    return static_cast<std::int64_t>(target.copyFrom(*source, sourceBlock));
  });
}

}  // namespace shelvix::storage::memo
