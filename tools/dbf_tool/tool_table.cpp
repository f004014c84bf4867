#include "tools/dbf_tool/tool_table.h"

#include <cctype>
#include <filesystem>
#include <iostream>

#include "tools/dbf_tool/console_text.h"

namespace shelvix::tools {

void ConsoleNotifier::warning(const std::string& text) {
  ++count_;
  std::cout.flush();
  std::cerr << "warning: " << ansiToConsole(text) << std::endl;
}

void ToolTable::setFile(const std::string& path) {
  table.setDbfFileName(argToAnsi(path));
  // The name doubles as the work area's alias, so it must be a plain word;
  // "shelvix_dbf" stands in for any other file name.
  std::string stem = std::filesystem::path(path).stem().string();
  bool plain = !stem.empty() && stem.size() <= 10 && !std::isdigit(static_cast<unsigned char>(stem[0]));
  for (char c : stem) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  table.setName(plain ? stem : "shelvix_dbf");
}

void ToolTable::open(const std::string& path, OpenMode mode, bool showDeleted) {
  table.setCreateIfNotFound(false);
  table.setReadOnly(mode == OpenMode::Read);
  table.setExclusive(mode == OpenMode::Exclusive);
  table.setHideDeletedRecs(!showDeleted);
  setFile(path);
  table.open();
}

}  // namespace shelvix::tools
