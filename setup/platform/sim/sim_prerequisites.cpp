// The simulated machine's language strings and the measures the prerequisite
// checks take. The strings are the language blocks themselves, converted to the
// machine's ANSI code page as Windows converts a Unicode resource for an ANSI
// caller; the other measures come from the machine description.
#include "setup/core/language_blocks/language_blocks.h"
#include "setup/platform/ansi_text.h"
#include "setup/platform/code_page_text.h"
#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::platform::sim {

std::optional<std::string> SimPlatform::programString(int id) {
  if (!machine_.languageStrings) return std::nullopt;
  const char* utf8 = languageString(id);
  if (!utf8) return std::nullopt;
  return utf8ToCodePage(utf8, machine_.codePage);
}

std::optional<DiskSize> SimPlatform::diskSize(const std::string& root) {
  if (!folderExists(root)) return std::nullopt;
  return DiskSize{machine_.diskTotalBytes, machine_.freeDiskBytes};
}

std::optional<MemorySize> SimPlatform::physicalMemory() {
  if (!machine_.memoryKnown) return std::nullopt;
  return MemorySize{machine_.measures.physicalMemory, machine_.availableMemory};
}

int SimPlatform::colourDepth() {
  return machine_.colourDepth;
}

ConnectionState SimPlatform::connectionState() {
  return machine_.connection;
}

std::optional<std::string> SimPlatform::findExecutable(const std::string& document) {
  if (!fileExists(document) || machine_.htmlBrowser.empty()) return std::nullopt;
  const auto dot = document.rfind('.');
  if (dot == std::string::npos || upperAnsi(document.substr(dot)) != ".HTML") return std::nullopt;
  return machine_.htmlBrowser;
}

char SimPlatform::decimalSeparator() {
  return machine_.decimalSeparator;
}

}  // namespace shelvix::setup::platform::sim
