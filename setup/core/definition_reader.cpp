// The single-value keys, their value rules, the rules after each section and the
// final checks of the second reading. A key is recognised anywhere in the trimmed,
// upper-cased line (NAME: and VERSION: only at its start); its value runs from after
// the key to the end of the trimmed line, so one line may set several keys.
#include "setup/core/definition_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "setup/core/definition_text.h"
#include "setup/core/list_sections.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using S = SetupSettings;
using F = KeyForm;

// Keys marked Special go through applySpecial. For the others, the form picks the conversion and
// the member pointer picks the field written.
const std::vector<KeyDef> kProgramInfo{
    {"NAME:", F::Special, {}},
    {"VERSION:", F::Special, {}},
    {"INITIALFOLDER:", F::Special, {}},
    {"INITIALBASEPATH:", F::Special, {}},
    {"UNINSTALLSUPPORT:", F::Number, &S::uninstallSupport},
    {"TYPE:", F::Special, {}},
    {"PATCHINFO:", F::Text, &S::patchInfo},
    {"PATCHTHIS:", F::Special, {}},
    {"PATCHNOUNINSTALLLINK:", F::Flag, &S::patchNoUninstallLink},
    {"NOINSTALL:", F::Text, &S::noInstallOs},
    {"UPGRADETHIS:", F::Special, {}},
    {"UPGRADELEAVEOLD:", F::Flag, &S::upgradeLeaveOld},
    {"UPGRADELEAVEOLDREGISTRY:", F::Flag, &S::upgradeLeaveOldRegistry},
    {"UPGRADEFOLDERMODE:", F::Special, {}},
    {"INSTALLAS64BIT:", F::Special, {}},
    {"PROCESSREGISTRYAS64BIT:", F::Flag, &S::processRegistryAs64Bit},
    {"PATCH5XFORMATFLAG:", F::Flag, &S::patch5xFormat},
};

const std::vector<KeyDef> kPrerequisites{
    {"BYPASSADMINCHECK:", F::Flag, &S::bypassAdminCheck},
    {"ALLOWNONADMIN:", F::Flag, &S::allowNonAdmin},
    {"REQUIRESELEVATEDADMIN:", F::Flag, &S::requiresElevatedAdmin},
    {"NOINSTALLOS:", F::Text, &S::noInstallOs},
    {"DOTNETVERSION:", F::Text, &S::dotNetVersion},
    {"DOTNETDOWNLOAD:", F::Text, &S::dotNetDownload},
    {"DOTNETEXACTMATCH:", F::Flag, &S::dotNetExactMatch},
    {"IEVERSION:", F::Text, &S::ieVersion},
    {"FLASHOCXVERSION:", F::Special, {}},
    {"FLASHEXIST:", F::Flag, &S::flashExist},
    {"RUNCHECKEXE:", F::Text, &S::runCheckExe},
    {"HD:", F::Special, {}},
    {"RAM:", F::Special, {}},
    {"CPU:", F::Special, {}},
    {"VIDEORES:", F::Special, {}},
    {"VIDEOBIT:", F::Number, &S::videoBit},
    {"NOLIMITOS:", F::Flag, &S::noLimitOs},
};

const std::vector<KeyDef> kGui{
    {"GUITYPE:", F::Special, {}},
    {"WIZARDLEFTIMAGE:", F::Special, {}},
    {"WIZARDSMALLIMAGE:", F::Special, {}},
    {"PROGRAMSCHECKVISIBLE:", F::Flag, &S::programsCheckVisible},
    {"PROGRAMSCHECKVALUE:", F::Flag, &S::programsCheckValue},
    {"DESKTOPCHECKVISIBLE:", F::Flag, &S::desktopCheckVisible},
    {"DESKTOPCHECKVALUE:", F::Flag, &S::desktopCheckValue},
    {"STARTMENUCHECKVISIBLE:", F::Flag, &S::startMenuCheckVisible},
    {"STARTMENUCHECKVALUE:", F::Flag, &S::startMenuCheckValue},
    {"SHOWLINKCHANGEOPTION:", F::Flag, &S::showLinkChangeOption},
    {"SHOWWELCOME:", F::Flag, &S::showWelcome},
    {"WELCOMEVERSION:", F::Flag, &S::welcomeVersion},
    {"HIRESOLUTIONSCALE:", F::Number, &S::hiResolutionScale},
    {"USELANGUAGE:", F::Special, {}},
    {"SHOWANIMATION:", F::Number, &S::showAnimation},
    {"SHOWPROGRESSBAR:", F::Special, {}},
    {"DISABLELANGUAGE:", F::Text, &S::disableLanguage},
    {"MSGONFOLDERCHANGE:", F::Text, &S::msgOnFolderChange},
    {"MSGONSTARTUP:", F::Text, &S::msgOnStartup},
    {"MSGONSUCCESSEND:", F::Text, &S::msgOnSuccessEnd},
};

// The first reading takes only the audio keys from this table; the second reading takes all of
// them.
const std::vector<KeyDef> kMiscellaneous{
    {"AUDIOLOOP:", F::Flag, &S::audioLoop},
    {"AUDIOPLAY:", F::Flag, &S::audioPlay},
    {"OPENPROGRAM:", F::Special, {}},
    {"OPENREADME:", F::Special, {}},
    {"KEEPLOGFILE:", F::Flag, &S::keepLogFile},
    {"SHOWSUCCESSFUL:", F::Flag, &S::showSuccessful},
    {"AUTOKEEPEXTRAFILES:", F::Number, &S::autoKeepExtraFiles},
    {"REBOOT:", F::Number, &S::reboot},
    {"FORCESHELLUPDATE:", F::Flag, &S::forceShellUpdate},
    {"ARPICON:", F::Text, &S::arpIcon},
    {"UNINSTALLSHELLREFRESH:", F::Number, &S::uninstallShellRefresh},
    {"NOVIRTUALSTOREPROCESS:", F::Flag, &S::noVirtualStoreProcess},
    {"NOSYSTEMRESTORE:", F::Flag, &S::noSystemRestore},
    {"FILETYPEASSOCIATE:", F::Special, {}},
};

const std::vector<KeyDef> kPublisherInfo{
    {"PUBLISHER:", F::Text, &S::publisher},
    {"PUBLISHERURL:", F::Text, &S::publisherUrl},
    {"SUPPORTURL:", F::Text, &S::supportUrl},
};

const std::vector<KeyDef> kDistribution{
    {"COMPANYNAME:", F::Text, &S::companyName},
    {"COMMENTS:", F::Text, &S::comments},
};

const std::vector<KeyDef> kNone{};

// USELANGUAGE: keeps its value only when it equals one of these words exactly.
constexpr std::array<const char*, 12> kLanguageWords{"ENGLISH", "FRENCH",       "SPANISH",      "GERMAN",
                                                     "ITALIAN", "DUTCH",        "PORTUGESE",    "JAPANESE",
                                                     "KOREAN",  "CHINESE-TRAD", "CHINESE-SIMP", "RUSSIAN"};

const char* const kFlashBoth =
    "You cannot use both FLASH flags at the same time for prerequisite checking.  You must either check for the "
    "presence of FLASH OR check for a version of the OCX.";
const char* const kFlashMajor =
    "Flash version should only be the MAJOR version (i.e. 7).  You cannot set a full version to check for.";
const char* const kSizeUnits =
    " setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after number";
const char* const kCpuUnits = "CPU: setting must specify M or G (for megahertz or gigahertz) after number";
const char* const kVideoRes = "VIDEORES: setting must be in format like 800x600, etc.";
const char* const kNoName =
    "QMXset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> section.";

// The prerequisite format errors use a plain message box titled "Error".
[[noreturn]] void endWithErrorBox(const ReadingContext& ctx, const std::string& text) {
  Notice n;
  n.style = NoticeStyle::MessageBox;
  n.title = "Error";
  n.text = text;
  endSetup(ctx, n);
}

// Which keys a pass reads.
enum class Pass { First, Second };

// "Boolean text": True, False or a number; anything else is a reading error.
bool booleanText(const std::string& raw) {
  const std::string v = upperAnsi(trimBlanks(raw));
  if (v == "TRUE") return true;
  if (v == "FALSE") return false;
  std::size_t i = (!v.empty() && (v[0] == '-' || v[0] == '+')) ? 1 : 0;
  bool digits = false;
  for (; i < v.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(v[i])))
      digits = true;
    else if (v[i] != '.')
      throw std::invalid_argument("not a Boolean text");
  }
  if (!digits) throw std::invalid_argument("not a Boolean text");
  return leadingNumber(v) != 0.0;
}

bool hasAnyOf(const std::string& text, std::string_view letters) {
  return text.find_first_of(letters) != std::string::npos;
}

std::string imagePath(const ReadingContext& ctx, const std::string& upperValue) {
  // The upper-cased value is joined to the setup folder with one backslash. With folder "D:\pkg",
  // "\art\left.bmp" gives "D:\pkg\ART\LEFT.BMP".
  if (upperValue.empty()) return {};
  return ctx.setupFolder + (upperValue[0] == '\\' ? "" : "\\") + upperValue;
}

// OPENPROGRAM: and OPENREADME:: the command, and whether its box starts ticked.
void openCommand(const std::string& raw, std::string& command, bool& checked) {
  // " notes.txt <unchecked>" gives the command "notes.txt" with its box unticked. Without the tag
  // the box starts ticked.
  const std::size_t at = findNoCase(raw, "<UNCHECKED>");
  checked = at == std::string::npos;
  command = trimBlanks(checked ? raw : raw.substr(0, at));
}

void applySpecial(std::string_view key, const std::string& t, const std::string& u, std::size_t pos,
                  const std::string& raw, const ReadingContext& ctx, SetupSettings& s, Pass pass) {
  if (key == "NAME:") {
    s.name = raw;
  } else if (key == "VERSION:") {
    // A blank is put before the raw value so it can follow the name. A value of blanks only leaves
    // the version empty.
    s.version = trimBlanks(raw).empty() ? std::string() : " " + raw;
  } else if (key == "INITIALFOLDER:") {
    s.initialFolder = !raw.empty() && raw[0] == '\\' ? raw.substr(1) : raw;
  } else if (key == "INITIALBASEPATH:") {
    s.initialBasePath = !raw.empty() && raw.back() == '\\' ? raw.substr(0, raw.size() - 1) : raw;
  } else if (key == "TYPE:") {
    const std::string v = upperAnsi(raw);
    // A value that is not one of these four words leaves the type unchanged.
    if (v == "APPLICATION")
      s.type = "Application";
    else if (v == "APPWITHUPGRADE")
      s.type = "ApplicationWithUpgradeSupport";
    else if (v == "UPGRADEONLY")
      s.type = "UpgradeOnly";
    else if (v == "PATCH")
      s.type = "Patch";
  } else if (key == "PATCHTHIS:") {
    s.versions.push_back({false, trimBlanks(raw), {}});
  } else if (key == "UPGRADETHIS:") {
    const std::string v = trimBlanks(raw);
    VersionEntry e{true, v, {}};
    const std::size_t run = findNoCase(v, "<RUN>");
    if (run != std::string::npos) {
      e.version = trimBlanks(v.substr(0, run));
      std::string program = trimBlanks(v.substr(run + 5));
      if (program.size() >= 1 && program[0] == '\\' && program.compare(0, 2, "\\\\") != 0) program.erase(0, 1);
      e.upgradeProgram = program;
    }
    s.versions.push_back(e);
  } else if (key == "UPGRADEFOLDERMODE:") {
    const std::int16_t mode = numberValue(raw);
    // Modes outside 1 to 3, including unreadable ones, become 1.
    s.upgradeFolderMode = mode >= 1 && mode <= 3 ? mode : 1;
  } else if (key == "INSTALLAS64BIT:") {
    s.installAs64Bit = flagValue(raw);
    // A later PROCESSREGISTRYAS64BIT: line can still clear this, because lines are read in file
    // order.
    if (s.installAs64Bit) s.processRegistryAs64Bit = true;
  } else if (key == "FLASHOCXVERSION:") {
    // Longer than two characters ends setup. " 7" passes; " 7.0" does not.
    if (raw.size() > 2) endSetup(ctx, kFlashMajor);
    s.flashOcxVersion = raw;
  } else if (key == "HD:" || key == "RAM:") {
    const std::string v = upperAnsi(raw);
    // A key given without a value asks for nothing.
    if (!trimBlanks(v).empty() && !hasAnyOf(v, "BKMG")) endWithErrorBox(ctx, std::string(key) + kSizeUnits);
    (key == "HD:" ? s.hd : s.ram) = v;
  } else if (key == "CPU:") {
    const std::string v = upperAnsi(raw);
    if (!trimBlanks(v).empty() && !hasAnyOf(v, "MG")) endWithErrorBox(ctx, kCpuUnits);
    s.cpu = v;
  } else if (key == "VIDEORES:") {
    const std::string v = upperAnsi(raw);
    const std::size_t x = v.find('X');
    if (x == std::string::npos) {
      if (!trimBlanks(v).empty()) endWithErrorBox(ctx, kVideoRes);
      s.videoRes.clear();
      s.videoResWidth = s.videoResHeight = 0;
      return;
    }
    s.videoRes = v;
    s.videoResWidth = numberValue(v.substr(0, x));
    s.videoResHeight = numberValue(v.substr(x + 1));
  } else if (key == "GUITYPE:") {
    // Read only in the first pass. readCommon carries the result into the second pass.
    if (pass != Pass::First) return;
    const std::string v = upperAnsi(raw);
    s.guiVariant = 0;
    if (v == "WIZARD") {
      s.guiType = "WIZARD1";
    } else if (v == "WIZARD4" || v == "WIZARD5" || v == "WIZARD6") {
      s.guiType = "WIZARD3";
      // WIZARD4, WIZARD5 and WIZARD6 share the WIZARD3 layout, and their digit (4, 5 or 6) becomes
      // the variant.
      s.guiVariant = v.back() - '0';
    } else {
      s.guiType = v;  // an unknown type ends setup without a window (start-up decides)
    }
  } else if (key == "WIZARDLEFTIMAGE:") {
    s.wizardLeftImage = imagePath(ctx, upperAnsi(raw));
  } else if (key == "WIZARDSMALLIMAGE:") {
    s.wizardSmallImage = imagePath(ctx, upperAnsi(raw));
  } else if (key == "USELANGUAGE:") {
    const std::string v = upperAnsi(raw);
    s.useLanguage.clear();
    for (const char* word : kLanguageWords)
      if (v == word) s.useLanguage = v;
  } else if (key == "SHOWPROGRESSBAR:") {
    s.showProgressBar = booleanText(raw);
  } else if (key == "OPENPROGRAM:") {
    openCommand(raw, s.openProgram, s.openProgramChecked);
  } else if (key == "OPENREADME:") {
    openCommand(raw, s.openReadme, s.openReadmeChecked);
  } else if (key == "FILETYPEASSOCIATE:") {
    // The positions are found in the upper-cased line and used to cut the trimmed line.
    // "FILETYPEASSOCIATE: txt <WITH> notepad.exe" gives ".txt", program "notepad.exe", and that
    // program as its icon. A line without <WITH> is ignored.
    const std::size_t valueAt = pos + key.size();
    const std::size_t with = u.find("<WITH>", valueAt);
    if (with == std::string::npos) return;
    FileTypeAssociation a;
    a.extension = trimBlanks(t.substr(valueAt, with - valueAt));
    if (a.extension.find('.') == std::string::npos) a.extension = "." + a.extension;
    const std::size_t programAt = with + 6;
    const std::size_t icon = u.find("<ICON>", programAt);
    a.program = trimBlanks(t.substr(programAt, icon == std::string::npos ? std::string::npos : icon - programAt));
    a.icon = icon == std::string::npos ? a.program : trimBlanks(t.substr(icon + 6));
    s.fileTypes.push_back(a);
  }
}

// Tests every content line of a section against every key (in table order).
// `only` limits the pass to some keys (the audio keys of the first reading).
void readKeys(const LineStore& store, const SectionRange& range, const std::vector<KeyDef>& keys,
              const ReadingContext& ctx, SetupSettings& s, Pass pass, const std::vector<std::string_view>& only = {}) {
  if (!range.hasContent()) return;
  for (int n = range.firstLine(); n <= range.lastLine(); ++n) {
    const std::string t = trimBlanks(store.line(n));
    // Each key in the tables ends with a colon, so a line without one cannot match any of them.
    if (t.find(':') == std::string::npos) continue;  // every key has its colon
    const std::string u = upperAnsi(t);
    for (const KeyDef& k : keys) {
      if (!only.empty() && std::find(only.begin(), only.end(), k.key) == only.end()) continue;
      const std::size_t pos = u.find(k.key);
      if (pos == std::string::npos) continue;
      // This keeps text inside another key's value from setting these two keys. "PATCHINFO: new
      // VERSION: 2" sets only the patch info.
      if ((k.key == "NAME:" || k.key == "VERSION:") && pos != 0) continue;
      // Each value runs to the end of the line, so an earlier key also takes the later keys' text.
      // "PUBLISHER: A SUPPORTURL: B" gives publisher " A SUPPORTURL: B" and support URL " B". Text
      // keys keep their leading blank.
      const std::string raw = t.substr(pos + k.key.size());
      switch (k.form) {
        case F::Text: s.*std::get<std::string S::*>(k.field) = raw; break;
        case F::TrimmedText: s.*std::get<std::string S::*>(k.field) = trimBlanks(raw); break;
        case F::Flag: s.*std::get<bool S::*>(k.field) = flagValue(raw); break;
        case F::Number: s.*std::get<std::int16_t S::*>(k.field) = numberValue(raw); break;
        case F::Special: applySpecial(k.key, t, u, pos, raw, ctx, s, pass); break;
      }
    }
  }
}

void afterProgramInfo(const ReadingContext& ctx, SetupSettings& s) {
  s.declaredType = s.type;
  s.workingType = s.type;
  // A 5.x-format patch takes its name from the trimmed version and then has no version.
  if (s.patch5xFormat && s.type == "Patch") {
    s.name = trimBlanks(s.version);
    s.version.clear();
  }
  if (s.type != "Application") {
    const std::string sw = upperAnsi(ctx.switches);
    // Switches count only when the type is not Application. When both switches are given,
    // /VERYSILENT wins because it is checked last.
    if (sw.find("/SILENT") != std::string::npos) s.runMode = RunMode::Silent;
    if (sw.find("/VERYSILENT") != std::string::npos) s.runMode = RunMode::VerySilent;
  }
}

// A block MSGONx: ... /ENDMSGONx replaces the one-line key of <GUI>.
void readMessageBlock(const LineStore& store, const SectionRange& r, std::string_view key, std::string& message) {
  // A start of 0 means the block is absent, and then the one-line key's value stays.
  if (r.start == 0 || r.end <= r.start) return;
  std::string text;
  for (int n = r.start; n < r.end; ++n) {
    if (n == r.start) {
      const std::string t = trimBlanks(store.line(n));
      const std::size_t pos = upperAnsi(t).find(key);
      text = pos == std::string::npos ? std::string() : t.substr(pos + key.size());
      if (r.end - 1 > r.start) text += "\r\n";
    } else {
      text += trimBlanks(store.line(n));
      if (n != r.end - 1) text += "\r\n";
    }
  }
  message = text;
}

void readCommon(const LineStore& store, const SectionTable& sections, const ReadingContext& ctx, SetupSettings& s,
                Pass pass) {
  const std::string guiType = s.guiType;
  const int guiVariant = s.guiVariant;
  // Each reading starts from default settings. GUITYPE: is read only in the first pass, so its
  // type and variant are carried over into the second.
  s = SetupSettings{};
  if (pass == Pass::Second) {
    s.guiType = guiType;
    s.guiVariant = guiVariant;
  }
  readKeys(store, sections[Section::ProgramInfo], kProgramInfo, ctx, s, pass);
  afterProgramInfo(ctx, s);
  readKeys(store, sections[Section::Prerequisites], kPrerequisites, ctx, s, pass);
  // Checked only after the whole prerequisites section is read, so the two keys may sit on any
  // lines.
  if (s.flashExist && !s.flashOcxVersion.empty()) endSetup(ctx, kFlashBoth);
  readKeys(store, sections[Section::Gui], kGui, ctx, s, pass);
  readMessageBlock(store, sections[Section::MsgOnStartup], "MSGONSTARTUP:", s.msgOnStartup);
  readMessageBlock(store, sections[Section::MsgOnFolderChange], "MSGONFOLDERCHANGE:", s.msgOnFolderChange);
  readMessageBlock(store, sections[Section::MsgOnSuccessEnd], "MSGONSUCCESSEND:", s.msgOnSuccessEnd);
}

}  // namespace

const std::vector<KeyDef>& sectionKeys(Section section) {
  switch (section) {
    case Section::ProgramInfo: return kProgramInfo;
    case Section::Prerequisites: return kPrerequisites;
    case Section::Gui: return kGui;
    case Section::Miscellaneous: return kMiscellaneous;
    case Section::PublisherInfo: return kPublisherInfo;
    case Section::Distribution: return kDistribution;
    default: return kNone;
  }
}

// Removes blanks and the listed punctuation, so "My App 2.0" becomes "MyApp20".
std::string cleanProgramName(const std::string& name) {
  static constexpr std::string_view kRemoved = " .<>}{[]()!@#$%^&*;:,?/\\'+~`\"";
  std::string out;
  for (char c : name)
    if (kRemoved.find(c) == std::string_view::npos) out += c;
  return out;
}

ReadOutcome firstReading(const LineStore& store, const SectionTable& sections, const ReadingContext& ctx,
                         SetupSettings& settings) {
  return runReadingStep(ctx, [&] {
    readCommon(store, sections, ctx, settings, Pass::First);
    readKeys(store, sections[Section::Miscellaneous], kMiscellaneous, ctx, settings, Pass::First,
             {"AUDIOLOOP:", "AUDIOPLAY:"});
  });
}

ReadOutcome secondReading(const LineStore& store, const SectionTable& sections, const ReadingContext& ctx,
                          SetupSettings& settings, DefinitionLists& lists) {
  return runReadingStep(ctx, [&] {
    readCommon(store, sections, ctx, settings, Pass::Second);
    // The reading ends here when no NAME: line was found. The checks on NAME and uninstall support
    // run before the Miscellaneous keys and the list sections are read.
    if (settings.name.empty()) endSetup(ctx, kNoName);
    // Only a support value of 1 gives an uninstaller name. Any other value clears it and, except
    // for patches, shows text 35 as a notice without ending setup.
    if (settings.uninstallSupport == 1) {
      settings.uninstallerName = "Uninstall-" + cleanProgramName(settings.name) + ".exe";
    } else {
      settings.uninstallerName.clear();
      if (settings.type != "Patch")
        showNotice(ctx, Notice{NoticeStyle::NoticeDialog, {}, ctx.text->text(35), {}, false});
    }
    // The list sections are read after the Miscellaneous keys. Publisher and distribution come
    // last.
    readKeys(store, sections[Section::Miscellaneous], kMiscellaneous, ctx, settings, Pass::Second);
    readListSections(store, sections, ctx, settings, lists);
    readKeys(store, sections[Section::PublisherInfo], kPublisherInfo, ctx, settings, Pass::Second);
    readKeys(store, sections[Section::Distribution], kDistribution, ctx, settings, Pass::Second);
  });
}

void showNotice(const ReadingContext& ctx, Notice notice) {
  // With no notices receiver, nothing is shown.
  if (ctx.notices) ctx.notices->show(notice);
}

void endSetup(const ReadingContext& ctx, Notice notice) {
  // The notice is marked as ending setup, then SetupEnded is thrown, so callers never return from
  // here.
  notice.endsSetup = true;
  showNotice(ctx, std::move(notice));
  throw SetupEnded{};
}

void endSetup(const ReadingContext& ctx, const std::string& text) {
  endSetup(ctx, Notice{NoticeStyle::NoticeDialog, {}, text, {}, true});
}

}  // namespace shelvix::setup
