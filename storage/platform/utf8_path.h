// std::filesystem paths for the engine's UTF-8 names. A path made from a narrow
// string reads it in the system's narrow encoding, which on Windows is the ANSI
// code page; these read and write UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace shelvix::storage::platform {

inline std::filesystem::path utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace shelvix::storage::platform
