// A whole file mapped read-only into memory, as plain bytes: for programs that
// read a file straight through and want nothing between them and the system's
// pages of it (the benchmark measures what the machine can do this way). The
// engine never reads tables like this; it goes through File, which keeps
// shared tables fresh and survives files that change size under it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace shelvix::storage::platform {

class FileView {
 public:
  // Maps the file named `path` (UTF-8) as it is now, or returns null when it
  // cannot be opened or mapped. The file must not shrink while the view lives.
  static std::unique_ptr<FileView> open(const std::string& path);
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // The file's bytes (null for an empty file).
  const unsigned char* data() const { return data_; }
  std::uint64_t size() const { return size_; }

 private:
  FileView(const unsigned char* data, std::uint64_t size) : data_(data), size_(size) {}
  const unsigned char* data_;
  std::uint64_t size_;
};

}  // namespace shelvix::storage::platform
