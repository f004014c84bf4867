// The section table: for every section tag pair and message block, the line that
// carries its opening and its closing tag (0 = not found). The last line carrying a
// tag wins, and a tag counts wherever it stands, even inside another section.
#pragma once

#include <array>
#include <string_view>

#include "setup/core/line_store.h"

namespace shelvix::setup {

enum class Section {
  ProgramInfo,
  Prerequisites,
  Gui,
  Miscellaneous,
  PublisherInfo,
  Distribution,
  Install,
  UpgradeFiles,
  Links,
  Registry,
  UninstallFiles,
  UninstallRegistry,
  Disclaimer,
  RunPrograms,
  UninstallRunPrograms,
  MsgOnStartup,  // the three message blocks
  MsgOnFolderChange,
  MsgOnSuccessEnd,
};
inline constexpr int kSectionCount = 18;

struct SectionTags {
  std::string_view open;   // "<INSTALL>", or "MSGONSTARTUP:" for a message block
  std::string_view close;  // "</INSTALL>", "/ENDMSGONSTARTUP"
};
const SectionTags& sectionTags(Section s);

struct SectionRange {
  int start = 0;
  int end = 0;
  // The content is the lines strictly between start and end; none unless both
  // were found and end comes after start.
  bool hasContent() const { return start > 0 && end > start + 1; }
  int firstLine() const { return start + 1; }
  int lastLine() const { return end - 1; }
};

struct SectionTable {
  std::array<SectionRange, kSectionCount> ranges{};
  SectionRange& operator[](Section s) { return ranges[static_cast<int>(s)]; }
  const SectionRange& operator[](Section s) const { return ranges[static_cast<int>(s)]; }
  // Both tags of <PROGRAMINFO> and of <INSTALL> were found.
  bool hasRequired() const;
};

SectionTable locateSections(const LineStore& store);

}  // namespace shelvix::setup
