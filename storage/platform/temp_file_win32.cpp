#include <windows.h>

#include "storage/platform/temp_file.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::storage::platform {

std::string systemTempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return ".\\";
  return utf8Name(std::filesystem::path(buffer));
}

std::string createUniqueFile(const std::string& folder, std::string_view prefix) {
  // GetTempFileNameW takes the first three characters of the prefix and creates
  // the file under a name no other file has.
  wchar_t buffer[MAX_PATH + 1];
  const std::wstring wideFolder = utf8Path(folder).wstring();
  const std::wstring widePrefix = utf8Path(prefix).wstring();
  if (::GetTempFileNameW(wideFolder.c_str(), widePrefix.c_str(), 0, buffer) == 0) return {};
  return utf8Name(std::filesystem::path(buffer));
}

}  // namespace shelvix::storage::platform
