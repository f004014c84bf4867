// System folders, the placeholder line pass and the program folder pass.
#include "setup/core/placeholders.h"

#include <random>
#include <stdexcept>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"
#include "setup/platform/folder_id.h"

namespace shelvix::setup {

namespace {

using platform::Platform;
using platform::RegistryView;
using namespace platform;  // the folder ids

constexpr std::size_t npos = std::string::npos;

// Shown when the line pass cannot work out a placeholder; kFoldersReport is the report text that
// goes with it into the same endSetup call.
const char* const kFoldersError =
    "Setup Error: An error occurred while working with the folders on your computer.  If you are using Win95/98, "
    "please try this program again on a newer version of Windows.  If you are using Win2000, XP, or greater, make "
    "sure you have Administrator rights.";
const char* const kFoldersReport =
    "An error occurred while working with the folders on your computer (correctfolders error).";
const char* const kCurrentVersion = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Drops one trailing backslash only: "C:\TEMP\" becomes "C:\TEMP", and "\" becomes empty.
std::string withoutTrailingSlash(std::string s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

// Only string and expandable-string values count; a missing value or any other type gives the
// empty string, which callers read as no answer.
std::string readCurrentVersion(Platform& p, const char* name, RegistryView view) {
  auto v = p.registryQueryValue(kCurrentVersion, name, view);
  return v && (v->type == platform::RegistryType::String || v->type == platform::RegistryType::ExpandString)
             ? v->text
             : std::string();
}

// A non-administrator's links go to his own folders: all-users numbers map to the user's.
int userFolderFor(int csidl) {
  switch (csidl) {
    case kFolderCommonDesktop: return kFolderDesktop;
    case kFolderCommonStartMenu: return kFolderStartMenu;
    case kFolderCommonPrograms: return kFolderPrograms;
    case kFolderCommonStartup: return kFolderStartup;
    case kFolderCommonFavorites: return kFolderFavorites;
    case kFolderCommonDocuments: return kFolderDocuments;
    case kFolderCommonTemplates: return kFolderTemplates;
    case kFolderCommonAppData: return kFolderAppData;
    default: return csidl;
  }
}

// "&H1A" -> 26; nothing when the text is not "&H" and 1 to 4 hexadecimal digits.
std::optional<int> hexFolderNumber(const std::string& text) {
  // The length limits of 3 to 6 allow "&H" plus one to four digits, so the result stays within 0
  // to 65535; the H may be either case.
  if (text.size() < 3 || text.size() > 6 || text[0] != '&' || upperAnsi(text[1]) != 'H') return std::nullopt;
  int n = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = upperAnsi(text[i]);
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    // Example: "&H1A" gives 1 after the first digit, then 1*16+10 = 26.
    n = n * 16 + d;
  }
  return n;
}

}  // namespace

void findTempWindowsSystem(Platform& p, SystemFolders& f) {
  f.temp = p.tempPath();
  f.windows = p.specialFolder(kFolderWindows);
  f.system = p.specialFolder(kFolderSystem);
  // Windows and System are replaced as a pair when either special folder is blank, so both come
  // from the same source.
  if (trimBlanks(f.windows).empty() || trimBlanks(f.system).empty()) {
    f.windows = p.windowsDirectory();
    f.system = p.systemDirectory();
  }
  if (trimBlanks(f.windows).empty()) f.windows = "C:\\WINDOWS";
  if (trimBlanks(f.system).empty()) f.system = "C:\\WINDOWS\\SYSTEM";
  if (trimBlanks(f.temp).empty()) f.temp = "C:\\WINDOWS\\TEMP";
  // The backslash is stripped only after the blank checks, so a Temp of just "\" passes them and
  // ends empty; only then does Work fall back to System.
  f.temp = withoutTrailingSlash(f.temp);
  f.windows = withoutTrailingSlash(f.windows);
  f.system = withoutTrailingSlash(f.system);
  f.work = f.temp.empty() ? f.system : f.temp;
}

void findProgramAndCommonFiles(Platform& p, const SetupSettings& s, RegistryView view, SystemFolders& f) {
  const std::string shellProgramFiles = p.specialFolder(kFolderProgramFiles);
  f.programFiles = shellProgramFiles;
  f.commonFiles = p.specialFolder(kFolderCommonFiles);
  // A 64-bit install keeps the shell's Program Files unless it contains "86", as a path like
  // "C:\Program Files (x86)" does.
  if (s.installAs64Bit) {
    if (f.programFiles.find("86") == npos) return;
    const std::string pf = readCurrentVersion(p, "ProgramFilesDir", view);
    // A registry value naming a folder that does not exist empties the field rather than keeping
    // the shell's path.
    if (!pf.empty()) f.programFiles = p.folderExists(pf) ? pf : std::string();
    const std::string cf = readCurrentVersion(p, "CommonFilesDir", view);
    if (!cf.empty()) f.commonFiles = p.folderExists(cf) ? cf : std::string();
    // Still blank or still an x86 path: cut the shell path before "(X86)", so "C:\Program Files
    // (x86)" gives "C:\Program Files ", trimmed to "C:\Program Files".
    if (trimBlanks(f.programFiles).empty() || f.programFiles.find("86") != npos) {
      const std::size_t x86 = upperAnsi(shellProgramFiles).find("(X86)");
      if (x86 == npos) return;
      const std::string candidate = withoutTrailingSlash(trimBlanks(shellProgramFiles.substr(0, x86)));
      // The derived folder is used only if it exists, and Common Files under it only if that
      // exists too; otherwise commonFiles keeps what the registry step left, possibly empty.
      if (p.folderExists(candidate)) {
        f.programFiles = candidate;
        if (p.folderExists(candidate + "\\Common Files")) f.commonFiles = candidate + "\\Common Files";
      }
    }
  } else if (trimBlanks(f.programFiles).empty()) {
    // A 32-bit install reads the registry only when the shell gave nothing, and takes the value
    // only for an existing folder.
    const std::string pf = readCurrentVersion(p, "ProgramFilesDir", view);
    if (!pf.empty() && p.folderExists(pf)) f.programFiles = pf;
  }
}

bool folderIsWritable(Platform& p, const std::string& folder) {
  const std::string base = !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
  // Names no one else uses, so the test never touches a file it did not make.
  std::random_device random;
  // Up to eight random suffixes are tried; one whose folder or file name already exists is
  // skipped, and eight such collisions give false.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string unique = std::to_string(random());
    const std::string testFolder = base + "1928283Test" + unique;
    const std::string testFile = base + "kdjkfjpop" + unique + ".dat";
    if (p.folderExists(testFolder) || p.fileExists(testFile) || p.folderExists(testFile)) continue;
    // A failed folder creation returns at once; nothing was made, so nothing needs removing.
    if (!p.createFolder(testFolder)) return false;
    const bool wrote = p.writeFile(testFile, "H\r\n");
    // The delete is tried only after a successful write, but the folder removal always runs, so a
    // failed write leaves no test folder behind.
    const bool deleted = wrote && p.deleteFile(testFile);
    const bool removed = p.removeFolder(testFolder);
    return wrote && deleted && removed;
  }
  return false;
}

std::string specialFolderOrFallback(const FolderContext& ctx, int csidl) {
  Platform& p = *ctx.platform;
  // A non-empty shell answer is returned as is, without the existence check that the fallbacks
  // get.
  const std::string shell = p.specialFolder(csidl);
  if (!shell.empty()) return shell;
  const std::string& w = ctx.folders->windows;
  auto shellOr = [&](int other, const std::string& fallback) {
    const std::string s = p.specialFolder(other);
    return s.empty() ? fallback : s;
  };
  std::string path;
  switch (csidl) {
    case kFolderDesktop: path = w + "\\Desktop"; break;
    // An all-users folder falls back to the per-user shell folder first, then to a fixed path
    // under Windows.
    case kFolderCommonDesktop: path = shellOr(kFolderDesktop, w + "\\Desktop"); break;
    case kFolderStartMenu: path = w + "\\Start Menu"; break;
    case kFolderCommonStartMenu: path = shellOr(kFolderStartMenu, w + "\\Start Menu"); break;
    case kFolderPrograms: path = w + "\\Start Menu\\Programs"; break;
    case kFolderCommonPrograms: path = shellOr(kFolderPrograms, w + "\\Start Menu\\Programs"); break;
    case kFolderStartup: path = w + "\\Start Menu\\Programs\\Startup"; break;
    case kFolderCommonStartup: path = shellOr(kFolderStartup, w + "\\Start Menu\\Programs\\Startup"); break;
    case kFolderCommonFavorites: path = p.specialFolder(kFolderFavorites); break;
    case kFolderCommonTemplates: path = p.specialFolder(kFolderTemplates); break;
    case kFolderFonts: path = w + "\\Fonts"; break;
    // Before the install folder is chosen (programPath empty) the Program Files found at start-up
    // is used.
    case kFolderProgramFiles: path = !ctx.programPath.empty() ? ctx.programPath : ctx.folders->programFiles; break;
    case kFolderCommonFiles: {
      const std::string base = !ctx.programPath.empty() ? ctx.programPath : ctx.folders->programFiles;
      if (!base.empty()) path = base + "\\Common Files";
      break;
    }
    // With no drive letter yet this gives ":\My Documents", which fails the existence check below.
    case kFolderDocuments: path = ctx.driveLetter + ":\\My Documents"; break;
    case kFolderCommonDocuments: path = p.specialFolder(kFolderDocuments); break;
    case kFolderPictures:
      path = ctx.driveLetter + ":\\My Pictures";
      if (!p.folderExists(path)) path = p.specialFolder(kFolderDocuments) + "\\My Pictures";
      break;
    default: break;
  }
  // Every fallback must name an existing folder; a blank or missing one gives kFolderNotFound, and
  // the caller writes that marker into the line.
  if (trimBlanks(path).empty() || !p.folderExists(path)) return kFolderNotFound;
  return path;
}

ReadOutcome replaceFolderPlaceholders(LineStore& store, const FolderContext& fc, const ReadingContext& ctx,
                                      bool& needsRights) {
  needsRights = false;
  Platform& p = *fc.platform;
  const SystemFolders& f = *fc.folders;
  // Per-folder write tests run only when non-administrator installs are allowed and the user is
  // not an administrator.
  const bool limitedUser = fc.allowNonAdmin && !fc.administrator;
  return runReadingStep(ctx, [&] {
    try {
      for (std::string& line : store.lines) {
        // Most lines carry no placeholder at all.
        if (line.find('<') == npos) continue;
        std::size_t at = 0;
        // Each search restarts past the inserted text, so a path that contains a placeholder
        // itself is not replaced again and the loop ends; 15 is the length of "<WINDOWSFOLDER>".
        while ((at = findNoCase(line, "<WINDOWSFOLDER>", at)) != npos) {
          // Touching the Windows or System folder needs rights for any user, administrator or not.
          needsRights = true;
          line.replace(at, 15, f.windows);
          at += f.windows.size();
        }
        at = 0;
        while ((at = findNoCase(line, "<SYSTEMFOLDER>", at)) != npos) {
          needsRights = true;
          line.replace(at, 14, f.system);
          at += f.system.size();
        }
        at = 0;
        while ((at = findNoCase(line, "<ROOTDRIVE>", at)) != npos) {
          const std::string drive = f.windows.substr(0, 1) + ":";
          const bool endsLine = at + 11 == line.size();
          // A backslash is added only when the placeholder ends the line: "<ROOTDRIVE>" alone
          // gives "C:\", while "<ROOTDRIVE>\Data" gives "C:\Data".
          const std::string text = endsLine ? drive + "\\" : drive;
          line.replace(at, 11, text);
          at += text.size();
          if (limitedUser && !folderIsWritable(p, drive)) needsRights = true;
        }
        at = 0;
        while ((at = findNoCase(line, "<&H", at)) != npos) {
          const std::size_t close = line.find('>', at);
          if (close == npos) throw std::invalid_argument("<&H without >");
          // The text between '<' and '>' is parsed, e.g. "<&H1A>" gives "&H1A" and folder 26; bad
          // text throws, and the catch below ends setup.
          const auto number = hexFolderNumber(line.substr(at + 1, close - at - 1));
          if (!number) throw std::invalid_argument("no folder number");
          int csidl = *number;
          // A <LOCATION> anywhere in the line sends a limited user's all-users folders to his own.
          if (limitedUser && findNoCase(line, "<LOCATION>") != npos) csidl = userFolderFor(csidl);
          std::string path;
          if (csidl == kFolderCommonFiles && !f.commonFiles.empty())
            path = f.commonFiles;
          else
            path = specialFolderOrFallback(fc, csidl);
          line.replace(at, close - at + 1, path);
          at += path.size();
          // The write test runs on whatever was inserted, the not-found marker included.
          if (limitedUser && !folderIsWritable(p, path)) needsRights = true;
        }
      }
    } catch (const std::exception&) {
      // Any exception in the pass, not just the two thrown above, ends setup with the folders
      // message; lines already replaced stay replaced.
      endSetup(ctx, Notice{NoticeStyle::NoticeDialog, {}, kFoldersError, kFoldersReport, true});
    }
  });
}

void replaceProgramFolder(DefinitionLists& lists, SetupSettings& s, const std::string& programPath,
                          const std::string& systemFolder) {
  auto r = [&](std::string& field) { field = replaceNoCase(field, "<PROGRAMFOLDER>", programPath); };
  for (auto& l : lists.install) r(l.target);
  for (auto& l : lists.upgrade) {
    r(l.oldPath);
    r(l.newPath);
  }
  for (auto& l : lists.links) {
    r(l.target);
    r(l.iconFile);
  }
  for (auto& l : lists.runPrograms) r(l.command);
  for (auto& l : lists.uninstallRunPrograms) r(l);
  for (auto& l : lists.deleteValues) r(l.valueName);
  for (auto& l : lists.setValues) {
    r(l.valueName);
    r(l.data);
    r(l.condition);
    r(l.usingText);
  }
  for (auto& l : lists.uninstallFiles) {
    // A line with <PROGRAMFOLDER> gets only that replacement; its system-folder markers are left
    // alone.
    if (findNoCase(l, "<PROGRAMFOLDER>") != npos) {
      r(l);
      continue;
    }
    // Both markers become the given system folder and the bitness moves to an appended tag:
    // "<SYSTEMFOLDER64BIT>\a.dll" becomes "C:\WINDOWS\SYSTEM\a.dll<64BIT>"; a line with both
    // markers gets both tags.
    if (findNoCase(l, "<SYSTEMFOLDER64BIT>") != npos)
      l = replaceNoCase(l, "<SYSTEMFOLDER64BIT>", systemFolder) + "<64BIT>";
    if (findNoCase(l, "<SYSTEMFOLDER32BIT>") != npos)
      l = replaceNoCase(l, "<SYSTEMFOLDER32BIT>", systemFolder) + "<32BIT>";
  }
  for (auto& l : lists.uninstallRegistry) r(l);
  r(s.openProgram);
  r(s.openReadme);
  r(s.arpIcon);
}

}  // namespace shelvix::setup
