// Locating the sections and message blocks of the definition file.
#include "setup/core/sections.h"

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// The table is indexed by Section's value, so its order must match the enum. The three message
// blocks must stay last, because locateSections splits the tag kinds at MsgOnStartup.
constexpr std::array<SectionTags, kSectionCount> kTags{{
    {"<PROGRAMINFO>", "</PROGRAMINFO>"},
    {"<PREREQUISITES>", "</PREREQUISITES>"},
    {"<GUI>", "</GUI>"},
    {"<MISCELLANEOUS>", "</MISCELLANEOUS>"},
    {"<PUBLISHERINFO>", "</PUBLISHERINFO>"},
    {"<DISTRIBUTION>", "</DISTRIBUTION>"},
    {"<INSTALL>", "</INSTALL>"},
    {"<UPGRADEFILES>", "</UPGRADEFILES>"},
    {"<LINKS>", "</LINKS>"},
    {"<REGISTRY>", "</REGISTRY>"},
    {"<UNINSTALLFILES>", "</UNINSTALLFILES>"},
    {"<UNINSTALLREGISTRY>", "</UNINSTALLREGISTRY>"},
    {"<DISCLAIMER>", "</DISCLAIMER>"},
    {"<RUNPROGRAMS>", "</RUNPROGRAMS>"},
    {"<UNINSTALLRUNPROGRAMS>", "</UNINSTALLRUNPROGRAMS>"},
    {"MSGONSTARTUP:", "/ENDMSGONSTARTUP"},
    {"MSGONFOLDERCHANGE:", "/ENDMSGONFOLDERCHANGE"},
    {"MSGONSUCCESSEND:", "/ENDMSGONSUCCESSEND"},
}};

}  // namespace

const SectionTags& sectionTags(Section s) {
  return kTags[static_cast<int>(s)];
}

bool SectionTable::hasRequired() const {
  const auto& p = (*this)[Section::ProgramInfo];
  const auto& i = (*this)[Section::Install];
  // Zero means a tag was never found, since lines are numbered from 1.
  return p.start != 0 && p.end != 0 && i.start != 0 && i.end != 0;
}

SectionTable locateSections(const LineStore& store) {
  SectionTable table;
  // kBlocks is MsgOnStartup's index, 15, so entries 0 to 14 are the bracket tags and 15 to 17 the
  // message blocks.
  constexpr int kBlocks = static_cast<int>(Section::MsgOnStartup);
  // Each later line carrying a tag overwrites the earlier one, which is why the last occurrence
  // wins.
  for (int n = 1; n <= store.count(); ++n) {
    const std::string& raw = store.line(n);
    // Every tag holds '<' or "MSGON": most lines of a big file carry neither.
    if (raw.find('<') == std::string::npos && findNoCase(raw, "MSGON") == std::string::npos) continue;
    // Trimming and upper-casing let tags match in any case and with surrounding blanks.
    const std::string u = upperAnsi(trimBlanks(raw));
    const std::string_view v(u);
    // Section tags start with '<': test them only where one stands.
    for (std::size_t p = v.find('<'); p != std::string_view::npos; p = v.find('<', p + 1)) {
      for (int s = 0; s < kBlocks; ++s) {
        if (v.substr(p, kTags[s].open.size()) == kTags[s].open) table.ranges[s].start = n;
        if (v.substr(p, kTags[s].close.size()) == kTags[s].close) table.ranges[s].end = n;
      }
    }
    for (std::size_t p = v.find("MSGON"); p != std::string_view::npos; p = v.find("MSGON", p + 1)) {
      for (int s = kBlocks; s < kSectionCount; ++s) {
        if (v.substr(p, kTags[s].open.size()) == kTags[s].open) table.ranges[s].start = n;
        // A closing block tag such as "/ENDMSGONSTARTUP" holds "MSGON" four characters after its
        // start, so the close is compared from p - 4. For example, with "MSGON" at p = 4 the
        // comparison starts at 0.
        if (p >= 4 && v.substr(p - 4, kTags[s].close.size()) == kTags[s].close) table.ranges[s].end = n;
      }
    }
  }
  return table;
}

}  // namespace shelvix::setup
