#include "tools/dbf_tool/memo_extent.h"

#include <cstdlib>
#include <memory>

#include "storage/memo/memo_file.h"
#include "storage/platform/file.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace {

std::uint32_t le32(const std::uint8_t* b) {
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint32_t be32(const std::uint8_t* b) {
  return (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

// The table's memo file of that layout, opened for reading, with its path as
// found on disk; null when it cannot be opened.
std::unique_ptr<storage::platform::File> openMemoFile(const std::string& table, storage::memo::MemoLayout layout,
                                                      std::string& path) {
  path = storage::platform::findIgnoringCase(storage::memo::memoPathFor(table, layout));
  std::unique_ptr<storage::platform::File> file;
  if (storage::platform::File::open(path, storage::platform::Access::ReadOnly, storage::platform::ShareMode::DenyNone,
                                    file) != 0)
    return nullptr;
  return file;
}

}  // namespace

void requireWholeMemo(const std::string& table, std::uint8_t version, const storage::Field& field) {
  using storage::memo::MemoLayout;
  const std::string raw(field.raw());
  const long long block = std::strtoll(raw.c_str(), nullptr, 10);
  const MemoLayout layout = storage::memo::layoutForVersion(version);
  if (block <= 0 || layout == MemoLayout::DBase3) return;
  std::string path;
  // What cannot be opened or read here, the engine's own read reports.
  const auto file = openMemoFile(table, layout, path);
  if (!file) return;
  std::uint64_t size = 0;
  std::uint8_t header[24] = {}, head[8] = {};
  std::size_t got = 0;
  if (file->size(size) != 0 || file->readAt(0, header, sizeof header, got) != 0) return;
  // Block sizes as the engine reads them: a header too short for one means 512.
  std::uint32_t blockSize =
      layout == MemoLayout::FoxPro ? (header[6] << 8) | header[7] : header[20] | (header[21] << 8);
  if (blockSize < 8) blockSize = storage::memo::MemoFile::kBlockSize;
  const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize;
  if (start + 8 > size || file->readAt(start, head, sizeof head, got) != 0 || got < 8) return;
  std::uint64_t end = 0;
  if (layout == MemoLayout::FoxPro) {
    end = start + 8 + be32(head + 4);
  } else {
    if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 8 || head[3] != 0) return;  // no block header
    end = start + le32(head + 4);
  }
  if (end > size)
    throw ToolFailure("memo block " + std::to_string(block) + " is damaged: its stored length runs " +
                      std::to_string(end - size) + " bytes past the end of " + path + "; nothing was written");
}

void requireMemoHeader(const std::string& table, std::uint8_t version) {
  using storage::memo::MemoLayout;
  const MemoLayout layout = storage::memo::layoutForVersion(version);
  std::string path;
  const auto file = openMemoFile(table, layout, path);
  if (!file) return;
  std::uint64_t size = 0;
  if (file->size(size) != 0) return;
  // A new dBase IV memo file is its 24 header bytes until the first memo pads
  // it to a block; dBase III and FoxPro headers fill 512 bytes from the start.
  const std::uint64_t headerBytes = layout == MemoLayout::DBase4 ? 24 : storage::memo::MemoFile::kBlockSize;
  if (size < headerBytes)
    throw ToolFailure("the memo file " + path + " is damaged: it holds " + std::to_string(size) +
                      (size == 1 ? " byte" : " bytes") + ", too few for its own header of " +
                      std::to_string(headerBytes) + "; nothing was written");
}

}  // namespace shelvix::tools
