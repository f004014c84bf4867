// Paths inside the catalog are UTF-8 text (what wx hands over, what the
// settings and help commands pass around). A std::filesystem::path made from
// a plain std::string reads it in the system's ANSI code page on Windows, so a
// folder such as "C:\Users\Zoë" would be another folder there; these two
// conversions keep every character on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace shelvix::catalog {

inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace shelvix::catalog
