// FileView on Windows: one read-only view of a file mapping object over the
// whole file; the file and mapping handles are closed at once, the view keeps
// the file's pages.
#include <windows.h>

#include "storage/platform/file_view.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::storage::platform {

std::unique_ptr<FileView> FileView::open(const std::string& path) {
  HANDLE file = CreateFileW(utf8Path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file, &length)) {
    CloseHandle(file);
    return nullptr;
  }
  const auto size = static_cast<std::uint64_t>(length.QuadPart);
  const void* base = nullptr;
  if (size > 0) {
    if (HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      base = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);
    }
  }
  CloseHandle(file);
  if (size > 0 && !base) return nullptr;
  return std::unique_ptr<FileView>(new FileView(static_cast<const unsigned char*>(base), size));
}

FileView::~FileView() {
  if (data_) UnmapViewOfFile(data_);
}

}  // namespace shelvix::storage::platform
