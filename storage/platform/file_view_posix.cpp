// FileView on POSIX: one read-only shared mapping of the whole file; the
// descriptor is closed at once, the mapping keeps the file's pages.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/platform/file_view.h"

namespace shelvix::storage::platform {

std::unique_ptr<FileView> FileView::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  void* base = nullptr;
  if (size > 0) {
    base = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) base = nullptr;
  }
  ::close(fd);
  if (size > 0 && !base) return nullptr;
  return std::unique_ptr<FileView>(new FileView(static_cast<const unsigned char*>(base), size));
}

FileView::~FileView() {
  if (data_) ::munmap(const_cast<unsigned char*>(data_), static_cast<std::size_t>(size_));
}

}  // namespace shelvix::storage::platform
