// Line syntax of the list sections and the records they become.
#include "setup/core/list_sections.h"

#include <stdexcept>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

constexpr std::size_t npos = std::string::npos;

const char* const kSystemWildcard =
    "QMXset.dat error: You cannot use multi-file copy lines (i.e. *.*) with files going into the System folder.  You "
    "must list any System files one by one.";
const char* const kRecursiveUninstall = "QMXset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section.";
const char* const kUpgrader =
    "QMXset.dat ERROR: It appears that you have the upgrader program running in the <RUNPROGRAMS> section.  "
    "Starting with version 3.0 of QMX Setup, the upgrader program is NO LONGER USED! See the help file. QMX Setup "
    "will now end.";
const char* const kRegistryNotice =
    "Install Error: One of the registry statements does not have a <VALUE> statement or does not have a <TO> "
    "statement. Both of these are required. If you want to set the value data of a value to nothing, then leave the "
    "text after the <TO> statement blank. Installation will now continue.";

// One content line: trimmed (t) and upper-cased (u); positions agree between them.
struct Line {
  std::string t;
  std::string u;
  // The trimmed text between two positions (to the end for npos).
  std::string cut(std::size_t from, std::size_t to = npos) const {
    // A start past the end gives an empty part; an end before the start reads to the end of the
    // line.
    if (from >= t.size()) return {};
    return trimBlanks(t.substr(from, to == npos || to < from ? npos : to - from));
  }
};

template <typename Fn>
void forEachLine(const LineStore& store, const SectionRange& r, Fn&& fn) {
  // A section without content calls fn for no line at all.
  if (!r.hasContent()) return;
  for (int n = r.firstLine(); n <= r.lastLine(); ++n) {
    Line line;
    line.t = trimBlanks(store.line(n));
    line.u = upperAnsi(line.t);
    fn(line);
  }
}

void checkSystemWildcard(const Line& l, const ReadingContext& ctx) {
  // An empty system folder is skipped, since finding an empty string would match every line.
  const std::string system = upperAnsi(ctx.systemFolder);
  const bool system32 = (!system.empty() && l.u.find(system) != npos) || l.u.find("<SYSTEMFOLDER32BIT>") != npos ||
                        l.u.find("<SYSTEMFOLDER64BIT>") != npos;
  if (system32 && l.u.find("*.") != npos) endSetup(ctx, kSystemWildcard);
}

void readInstall(const LineStore& store, const SectionRange& r, const ReadingContext& ctx, const SetupSettings& s,
                 std::vector<InstallLine>& out) {
  // Mode lines set the error and overwrite modes for every file line that follows, until the next
  // mode line; a line can set a mode and be a file line at once.
  std::int16_t errorMode = 1;
  std::int16_t overwriteMode = 0;
  bool firstFileLine = true;
  int taken = 0;
  forEachLine(store, r, [&](const Line& l) {
    if (std::size_t k = l.u.find("ERRORGENERATE:"); k != npos) errorMode = numberValue(l.t.substr(k + 14));
    if (std::size_t k = l.u.find("OVERWRITE:"); k != npos) overwriteMode = numberValue(l.t.substr(k + 10));
    const std::size_t to = l.u.find("<TO>");
    if (to == npos) return;
    checkSystemWildcard(l, ctx);
    // The uninstaller's empty record goes first, once, ahead of the first file line, even when
    // that line is the update module skipped below.
    if (firstFileLine && !s.uninstallerName.empty())
      out.push_back(InstallLine{"", "", 1, 0});  // the uninstaller, filled in later
    firstFileLine = false;
    const std::string sourceText = l.cut(0, to);
    std::string target = l.cut(to + 4);
    InstallLine rec;
    // "bin\a.dll" becomes setupFolder + "\bin\a.dll"; a source already starting with "\" gets no
    // second slash.
    rec.source = ctx.setupFolder + (!sourceText.empty() && sourceText[0] == '\\' ? "" : "\\") + sourceText;
    std::string fileName = rec.source.substr(rec.source.rfind('\\') + 1);
    const std::size_t recursive = upperAnsi(fileName).find("<RECURSIVE>");
    // A <RECURSIVE> suffix is stripped from the name, so "*.dll<RECURSIVE>" leaves "*.dll"; one at
    // position 0 stays.
    if (recursive != npos && recursive > 0) fileName = fileName.substr(0, recursive);
    const std::size_t lastSlash = target.rfind('\\');
    const std::string last = lastSlash == npos ? target : target.substr(lastSlash + 1);
    bool append = false;
    // A target that is only a placeholder such as "<PROGRAMFOLDER>" gets the file name appended;
    // so does a folder target of a wildcard source: "*.dll" to "<PROGRAMFOLDER>\bin" gives
    // "<PROGRAMFOLDER>\bin\*.dll".
    if (lastSlash == npos && last.find('>') != npos)
      append = true;
    else
      append = fileName.find("*.") != npos && last.find("*.") == npos;
    if (append) target += (!target.empty() && target.back() == '\\' ? "" : "\\") + fileName;
    rec.target = target;
    rec.errorMode = errorMode;
    rec.overwriteMode = overwriteMode;
    // The internet update module is installed by its own step, never from the list.
    if (upperAnsi(sourceText).find("QMXINTERNETUPDATER.EXE") != npos) return;
    out.push_back(rec);
    ++taken;
  });
  // An Install section with no file line, or none at all, ends setup.
  if (taken == 0) endSetup(ctx, kMissingValuesMessage);
}

void readUpgrade(const LineStore& store, const SectionRange& r, const ReadingContext& ctx,
                 std::vector<UpgradeLine>& out) {
  forEachLine(store, r, [&](const Line& l) {
    const std::size_t to = l.u.find("<TO>");
    if (to == npos) return;
    checkSystemWildcard(l, ctx);
    // Unlike cut, substr keeps the blanks beside <TO> in both paths; only one leading backslash is
    // removed from each.
    UpgradeLine rec{l.t.substr(0, to), l.t.substr(to + 4)};
    if (!rec.oldPath.empty() && rec.oldPath[0] == '\\') rec.oldPath.erase(0, 1);
    if (!rec.newPath.empty() && rec.newPath[0] == '\\') rec.newPath.erase(0, 1);
    out.push_back(rec);
  });
}

void readLinks(const LineStore& store, const SectionRange& r, std::vector<LinkLine>& out) {
  forEachLine(store, r, [&](const Line& l) {
    if (l.t.empty()) return;
    const std::size_t location = l.u.find("<LOCATION>");
    const std::size_t name = l.u.find("<NAME>");
    // <LOCATION> must come before <NAME>; lines that break this are dropped without notice.
    if (location == npos || name == npos || name < location) return;
    LinkLine rec;
    rec.target = l.cut(0, location);
    rec.location = l.cut(location + 10, name);
    rec.name = l.cut(name + 6, l.t.find('<', name + 6));
    if (std::size_t a = l.u.find("<ARGUMENTS>"); a != npos) rec.arguments = l.cut(a + 11, l.t.find('<', a + 11));
    const std::string upperTarget = upperAnsi(rec.target.substr(0, 4));
    const bool web = upperTarget == "HTTP" || upperTarget == "WWW.";
    if (std::size_t i = l.u.find("<ICON>"); i != npos) {
      const std::size_t from = i + 6;
      std::size_t end = l.t.find('<', from);
      // An icon path may start with a placeholder such as <PROGRAMFOLDER>: only a
      // <WINDOWSTATE> tag ends it at once, any other tag at the next '<'.
      if (end != npos && l.u.compare(end, 13, "<WINDOWSTATE>") != 0) end = l.t.find('<', end + 1);
      rec.iconFile = l.cut(from, end);
    } else {
      // Without <ICON>, a program or document link shows its target's icon; a web shortcut gets no
      // icon file.
      rec.iconFile = web ? std::string() : rec.target;
      if (web) rec.iconIndex.clear();
    }
    if (std::size_t comma = rec.iconFile.find(','); comma != npos) {
      const std::string after = rec.iconFile.substr(comma + 1);
      rec.iconIndex = trimBlanks(after.substr(0, after.find('<')));
      rec.iconFile = trimBlanks(rec.iconFile.substr(0, comma));
    }
    if (std::size_t w = l.u.find("<WINDOWSTATE>"); w != npos) {
      const std::string state = upperAnsi(l.cut(w + 13, l.t.find('<', w + 13)));
      if (!state.empty()) {
        // Only the first three letters count: "MAXIMIZED" gives "3", "MIN" gives "7", "NORMAL"
        // gives "5"; any other word leaves the record's default.
        const std::string three = state.substr(0, 3);
        if (three == "MAX")
          rec.windowState = "3";
        else if (three == "MIN")
          rec.windowState = "7";
        else if (three == "NOR")
          rec.windowState = "5";
      }
    }
    out.push_back(rec);
  });
}

void readSetKeyValue(const Line& l, std::size_t keyword, const ReadingContext& ctx,
                     std::vector<SetValueStatement>& out) {
  const std::size_t value = l.u.find("<VALUE>");
  const std::size_t to = l.u.find("<TO>");
  // A <VALUE> that does not stand between the keyword and <TO> cannot give a key
  // and a value name either: the statement is as faulty as one without the tags.
  if (value == npos || to == npos || to < keyword || value < keyword || value > to) {
    showNotice(ctx, Notice{NoticeStyle::NoticeDialog, {}, kRegistryNotice, {}, false});
    return;
  }
  SetValueStatement rec;
  // 12 is the length of "SETKEYVALUE:", so the key is the text between it and <VALUE>.
  rec.key = l.cut(keyword + 12, value);
  rec.valueName = l.cut(value + 7, to);
  const std::size_t type = l.u.find("<TYPE>");
  const std::size_t cond = l.u.find("<IF>");
  const std::size_t usingAt = l.u.find("<USING>");
  const std::size_t lineNum = l.u.find("<LINENUM>");
  std::size_t dataEnd = npos;
  // The data ends at <TYPE> when that follows <TO>, else at a later <IF>, else at the line's end.
  if (type != npos && type > to)
    dataEnd = type;
  else if (cond != npos && cond > to)
    dataEnd = cond;
  rec.data = l.cut(to + 4, dataEnd);
  if (type != npos) {
    if (cond != npos && cond < type) {
      // <IF> stands first: the type stays STRING.
    } else {
      // The type runs up to <IF>, or to the line's end when there is no <IF>.
      rec.type = upperAnsi(l.cut(type + 6, cond));
    }
  }
  // The condition ends at a later <USING> or at the line's end.
  if (cond != npos && cond > to) rec.condition = l.cut(cond + 4, usingAt != npos && usingAt > cond ? usingAt : npos);
  if (usingAt != npos && lineNum != npos && lineNum > usingAt) {
    rec.usingText = l.cut(usingAt + 7, lineNum);
    rec.lineNumber = numberValue(l.t.substr(lineNum + 9));
  } else if (usingAt != npos && lineNum == npos) {
    rec.usingText = l.cut(usingAt + 7);
    rec.lineNumber = 1;
  }
  // The whole trimmed line goes with the record.
  rec.line = l.t;
  out.push_back(rec);
}

void readRegistry(const LineStore& store, const SectionRange& r, const ReadingContext& ctx, DefinitionLists& lists) {
  forEachLine(store, r, [&](const Line& l) {
    // Each keyword is tested on its own, so one line can add several statements.
    if (std::size_t k = l.u.find("CREATEKEY:"); k != npos) lists.createKeys.push_back({l.cut(k + 10)});
    if (std::size_t k = l.u.find("DELETEKEY:"); k != npos) lists.deleteKeys.push_back({l.cut(k + 10)});
    if (std::size_t k = l.u.find("DELETEVALUE:"); k != npos) {
      const std::size_t value = l.u.find("<VALUE>", k + 12);
      // A DELETEVALUE: without <VALUE> adds nothing and shows no notice.
      if (value != npos) lists.deleteValues.push_back({l.cut(k + 12, value), l.cut(value + 7)});
    }
    if (std::size_t k = l.u.find("SETKEYVALUE:"); k != npos) readSetKeyValue(l, k, ctx, lists.setValues);
  });
}

void readUninstallFiles(const LineStore& store, const SectionRange& r, const ReadingContext& ctx,
                        const SetupSettings& s, std::vector<std::string>& out) {
  forEachLine(store, r, [&](const Line& l) {
    if (l.t.empty()) return;
    if (l.u.find("<RECURSIVE") != npos) endSetup(ctx, kRecursiveUninstall);
    // A 64-bit system folder is refused only when setup neither installs as 64-bit nor runs on
    // 64-bit Windows.
    if (l.u.find("<SYSTEMFOLDER64BIT>") != npos && !s.installAs64Bit && !ctx.windows64) {
      endSetup(
          ctx,
          Notice{NoticeStyle::NoticeDialog, {}, ctx.text->text(53), "Your version of Windows is not supported.", true});
    }
    out.push_back(l.t);
  });
}

void readUninstallRegistry(const LineStore& store, const SectionRange& r, std::vector<std::string>& out) {
  forEachLine(store, r, [&](const Line& l) {
    for (const char* keyword : {"DELETEKEY:", "SETKEYVALUE:", "DELETEVALUE:", "CREATEKEY:"}) {
      const std::size_t k = l.u.find(keyword);
      // The entry keeps everything from the keyword to the line's end; a line holding two keywords
      // gives two entries.
      if (k != npos) out.push_back(trimBlanks(l.t.substr(k)));
    }
  });
}

void readDisclaimer(const LineStore& store, const SectionRange& r, Disclaimer& d) {
  forEachLine(store, r, [&](const Line& l) {
    if (const std::size_t use = l.u.find("<USE>"); use != npos) {
      const std::string language = l.u.substr(0, use);
      // The language before <USE> is compared upper-cased with each known language, and the file
      // text after <USE> is kept untrimmed.
      for (std::size_t i = 0; i < kDisclaimerLanguages.size(); ++i)
        if (language == kDisclaimerLanguages[i]) d.files[i] = l.t.substr(use + 5);
    } else if (const std::size_t k = l.u.find("DISCLAIMERTYPE:"); k != npos) {
      d.displayType = numberValue(l.t.substr(k + 15));
    } else {
      // Every other line, empty ones included, is added to the text with CR LF after it.
      d.text += l.t + "\r\n";
    }
  });
}

void readRunPrograms(const LineStore& store, const SectionRange& r, const ReadingContext& ctx,
                     std::vector<RunProgramLine>& out) {
  forEachLine(store, r, [&](const Line& l) {
    if (l.t.empty()) return;
    if (l.u.find("QMXUPGRADER.EXE") != npos) endSetup(ctx, kUpgrader);
    RunProgramLine rec;
    const std::size_t noWait = l.u.find("<NOWAIT>");
    rec.wait = noWait == npos;
    // With <NOWAIT> the command is the trimmed text before the tag; otherwise the whole trimmed
    // line.
    rec.command = rec.wait ? l.t : l.cut(0, noWait);
    // One leading backslash is dropped, but a network path starting with "\\" is kept as it is.
    if (!rec.command.empty() && rec.command[0] == '\\' && rec.command.compare(0, 2, "\\\\") != 0)
      rec.command.erase(0, 1);
    out.push_back(rec);
  });
}

}  // namespace

void readListSections(const LineStore& store, const SectionTable& sections, const ReadingContext& ctx,
                      const SetupSettings& settings, DefinitionLists& lists) {
  // Lists are cleared first, so when setup ends during a later section the earlier lists stay
  // filled.
  lists = DefinitionLists{};
  readInstall(store, sections[Section::Install], ctx, settings, lists.install);
  readUpgrade(store, sections[Section::UpgradeFiles], ctx, lists.upgrade);
  readLinks(store, sections[Section::Links], lists.links);
  readRegistry(store, sections[Section::Registry], ctx, lists);
  readUninstallFiles(store, sections[Section::UninstallFiles], ctx, settings, lists.uninstallFiles);
  readUninstallRegistry(store, sections[Section::UninstallRegistry], lists.uninstallRegistry);
  readDisclaimer(store, sections[Section::Disclaimer], lists.disclaimer);
  readRunPrograms(store, sections[Section::RunPrograms], ctx, lists.runPrograms);
  forEachLine(store, sections[Section::UninstallRunPrograms], [&](const Line& l) {
    if (!l.t.empty()) lists.uninstallRunPrograms.push_back(l.t);
  });
}

}  // namespace shelvix::setup
