// Blob descriptors: reads never pass the memo's length or the end of the file;
// a write holds the memo file's lock from start to finish, so no other writer
// can take the blocks it is filling.
#include "storage/memo/blob_descriptor.h"

#include <algorithm>
#include <cstring>

namespace shelvix::storage::memo {

namespace {
// Bytes a text memo may hold; anything else (a zero byte in any JPEG) means binary.
bool isTextByte(unsigned char c) {
  return c >= 32 || c == 9 || c == 10 || c == 13 || c == 15 || c == 20 || c == 21;
}
}  // namespace

void BlobDescriptor::startRead(MemoFile& file, int field, std::int64_t block, const std::function<std::string()>& where,
                               TextConversion text, const platform::CodePage& codePage) {
  *this = BlobDescriptor();
  if (block != 0)
    extent_ = file.locate(block, where);
  else
    extent_.length = 0;
  file_ = &file;
  field_ = field;
  firstBlock_ = block > 0 ? static_cast<std::uint32_t>(block) : 0;
  text_ = text;
  codePage_ = &codePage;
  mode_ = BlobMode::Read;
}

void BlobDescriptor::startWrite(MemoFile& file, int field, std::int64_t oldBlock, std::uint64_t expected,
                                TextConversion text, const platform::CodePage& codePage, const std::string& routine) {
  *this = BlobDescriptor();
  writing_ = file.beginWrite(oldBlock, expected, routine);
  file_ = &file;
  field_ = field;
  firstBlock_ = writing_.block;
  text_ = text;
  codePage_ = &codePage;
  mode_ = BlobMode::Write;
}

void BlobDescriptor::decide(const char* bytes, std::size_t n) {
  if (text_ != TextConversion::Decide || n == 0) return;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  text_ = std::all_of(b, b + n, isTextByte) ? TextConversion::On : TextConversion::Off;
}

std::size_t BlobDescriptor::read(char* buffer, std::size_t n) {
  if (mode_ != BlobMode::Read || n == 0) return 0;
  std::size_t got = file_->read(extent_, pos_, buffer, n);
  decide(buffer, got);
  if (text_ == TextConversion::On) codePage_->oemToAnsi(buffer, got);
  pos_ += got;
  return got;
}

std::size_t BlobDescriptor::write(const char* bytes, std::size_t n) {
  if (mode_ != BlobMode::Write) return 0;
  if (writing_.capacity != UINT64_MAX)
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, writing_.capacity - std::min(pos_, writing_.capacity)));
  if (n == 0) return 0;
  decide(bytes, n);
  if (text_ == TextConversion::On) {
    // Convert a copy: the caller's bytes stay ANSI.
    scratch_.assign(bytes, bytes + n);
    codePage_->ansiToOem(scratch_.data(), n);
    bytes = scratch_.data();
  }
  file_->writeData(writing_, pos_, bytes, n);
  pos_ += n;
  written_ = std::max(written_, pos_);
  return n;
}

std::uint64_t BlobDescriptor::seek(std::int64_t offset, SeekOrigin origin) {
  if (mode_ == BlobMode::None) return 0;
  std::int64_t end = mode_ == BlobMode::Read ? static_cast<std::int64_t>(file_->lengthOf(extent_))
                                             : static_cast<std::int64_t>(written_);
  std::int64_t base = origin == SeekOrigin::Begin     ? 0
                      : origin == SeekOrigin::Current ? static_cast<std::int64_t>(pos_)
                                                      : end;
  // Positions stay inside what exists: a write cannot leave a hole of old bytes.
  pos_ = static_cast<std::uint64_t>(std::clamp<std::int64_t>(base + offset, 0, end));
  return pos_;
}

std::uint32_t BlobDescriptor::finish() {
  BlobMode was = mode_;
  mode_ = BlobMode::None;
  if (was == BlobMode::Write) file_->endWrite(writing_, written_);
  return firstBlock_;
}

void BlobDescriptor::abandon() noexcept {
  if (mode_ == BlobMode::Write && file_) file_->abandonWrite(writing_);
  mode_ = BlobMode::None;
}

}  // namespace shelvix::storage::memo
