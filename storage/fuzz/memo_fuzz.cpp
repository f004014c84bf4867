// libFuzzer target: any bytes as the memo file of a small table whose records
// point at blocks chosen by the input. Reading every memo (whole and through a
// descriptor), writing memos of known and unknown length, and packing must end
// in an engine error or in success; never a crash, a hang, or a read or write
// outside the file (run with AddressSanitizer).
//
// Input: byte 0 picks the layout (dBase IV, dBase III, FoxPro); bytes 1..8 are
// four little-endian 16-bit block numbers for the records; the rest is the
// memo file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "storage/engine/engine.h"
#include "storage/memo/memo_ops.h"
#include "storage/memo/table_memo.h"

namespace {

namespace fs = std::filesystem;
using shelvix::storage::Engine;
namespace memo = shelvix::storage::memo;

constexpr int kRecords = 4;

void readAll(Engine& e, memo::MemoOps& ops) {
  for (int r = 1; r <= kRecords; ++r) {
    if (!e.go(r)) continue;
    std::string whole;
    (void)ops.readMemo("TXT", whole);
    if (ops.createBlob("TXT", memo::BlobMode::Read, 0, memo::TextConversion::Decide)) {
      char chunk[4096];
      // A memo is at most as long as its file; the bound only keeps a faulty
      // reader from spinning forever in the fuzzer.
      for (int i = 0; i < 4096 && ops.readBlob(chunk, sizeof chunk) > 0; ++i) {
      }
      (void)ops.seekBlob(-10, memo::SeekOrigin::End);
      (void)ops.destroyBlob();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("shelvix-memo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  static const std::uint8_t kTypes[] = {0x8B, 0x83, 0xF5};
  const std::uint8_t type = kTypes[data[0] % 3];
  const fs::path table = dir / "m.dbf";
  const fs::path memoFile = dir / (type == 0xF5 ? "m.fpt" : "m.dbt");
  fs::remove(dir / "m.dbt");
  fs::remove(dir / "m.fpt");
  fs::remove(table);

  Engine e;
  memo::installMemoLayer(e);
  e.errorTrapOff();
  e.settings().tableType = type;
  if (!e.createDbf(table.string(), {{"NAME", 'C', 10}, {"TXT", 'M'}}) || !e.use(table.string() + " EXCLUSIVE"))
    return 0;
  for (int r = 0; r < kRecords; ++r) {
    e.clearRecord();
    const unsigned block = data[1 + 2 * r] | (data[2 + 2 * r] << 8);
    e.setFieldText(2, block ? std::to_string(block) : std::string());
    e.append();
  }
  e.use("");
  {
    std::ofstream out(memoFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 9), static_cast<std::streamsize>(size - 9));
  }

  if (e.use(table.string() + " EXCLUSIVE")) {
    memo::MemoOps ops(e);
    readAll(e, ops);
    const std::string text(700, 'x');
    for (int r = 1; r <= 2; ++r) {
      // Known length: the free chain is walked and groups are reused or freed.
      if (e.go(r) && ops.setBlobField("TXT", text.data(), r == 1 ? text.size() : 0)) (void)e.replace();
    }
    // Unknown length: appended at the end.
    if (e.go(3) && ops.createBlob("TXT", memo::BlobMode::Write, 0, memo::TextConversion::Off)) {
      (void)ops.writeBlob(text.data(), 300);
      if (ops.destroyBlob() >= 0) (void)e.replace();
    }
    readAll(e, ops);
    (void)e.pack();
    readAll(e, ops);
    e.use("");
  }
  // A damaged pointer must not have made the file grow without bound.
  std::error_code ec;
  const auto grown = fs::file_size(memoFile, ec);
  if (!ec && grown > size + (1u << 20)) __builtin_trap();
  return 0;
}
