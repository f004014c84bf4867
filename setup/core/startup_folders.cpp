// The base folder and the proposed install folder.
#include "setup/core/startup_folders.h"

#include <random>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

std::string withoutTrailingBackslash(std::string f) {
  while (f.size() > 2 && f.back() == '\\') f.pop_back();
  return f;
}

// Whether `inner` is `outer` or lies below it (no trailing "\" on either).
bool liesIn(const std::string& inner, const std::string& outer) {
  if (outer.empty()) return false;
  const std::string i = upperAnsi(withoutTrailingBackslash(inner));
  const std::string o = upperAnsi(withoutTrailingBackslash(outer));
  return i == o || (i.size() > o.size() && i.compare(0, o.size(), o) == 0 && i[o.size()] == '\\');
}

// Creates and removes a folder of a name no entry of `folder` has: whether new
// folders can be made there. Nothing that was there before is touched.
bool canCreateFolderIn(platform::Platform& p, const std::string& folder) {
  const std::string base = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string probe = base + "1928283Test" + std::to_string(random());
    if (p.folderExists(probe) || p.fileExists(probe)) continue;
    if (!p.createFolder(probe)) return false;
    return p.removeFolder(probe);
  }
  return false;
}

}  // namespace

BaseFolderChoice chooseBaseFolder(platform::Platform& p, const SetupSettings& s, const SystemFolders& folders,
                                  bool administratorScope, const NonAdminResult* nonAdmin) {
  BaseFolderChoice c;
  const std::string initial = withoutTrailingBackslash(trimBlanks(s.initialBasePath));
  const bool initialExists = !initial.empty() && p.folderExists(initial);
  if (administratorScope) {
    c.scope = InstallScope::AllUsers;
    c.base = initialExists ? initial : folders.programFiles;
    return c;
  }
  c.scope = InstallScope::CurrentUser;
  if (!nonAdmin || !nonAdmin->feasible) {
    c.refused = true;
    return c;
  }
  if (initialExists && !liesIn(initial, folders.programFiles)) {
    if (liesIn(initial, folders.windows) || liesIn(initial, folders.system)) {
      c.refused = true;
      return c;
    }
    c.base = initial;
    return c;
  }
  c.base = nonAdmin->userBase;
  return c;
}

std::string proposedFolderName(const std::string& programPath, const SetupSettings& s) {
  const std::string sep = !programPath.empty() && programPath.back() == '\\' ? "" : "\\";
  if (!s.initialFolder.empty()) return programPath + sep + s.initialFolder;
  return programPath + sep + s.name + s.version;
}

FolderProposal proposeInstallFolder(platform::Platform& p, const SetupSettings& s, const std::string& base,
                                    const std::string& setupFolder) {
  FolderProposal out;
  std::string listed = withoutTrailingBackslash(base.empty() ? setupFolder : base);
  if (listed.size() == 3 && listed[1] == ':') listed.resize(2);
  out.drive = listed.size() >= 2 && listed[1] == ':' ? std::string(1, upperAnsi(listed[0])) : std::string("C");
  if (!canCreateFolderIn(p, listed)) {
    // The listed drive takes no folders (a CD, a share): C, or D when it was C.
    const std::string other = out.drive == "C" ? "D" : "C";
    if (!canCreateFolderIn(p, other + ":")) {
      out.refusal = Notice{NoticeStyle::NoticeDialog, {}, kInsufficientRightsMessage, kInsufficientRightsReport, true};
      return out;
    }
    out.drive = other;
    listed = other + ":";
  }
  if (!base.empty()) {
    out.programPath = withoutTrailingBackslash(base);
  } else {
    // No base folder: the drive's Program Files when it is there, else the root.
    const std::string programFiles = out.drive + ":\\Program Files";
    if (p.folderExists(programFiles)) {
      out.programPath = programFiles;
    } else {
      out.programPath = out.drive + ":";
    }
  }
  std::string shown = out.programPath;
  if (shown.size() <= 2) shown += "\\";
  out.proposed = proposedFolderName(shown, s);
  out.exists = p.folderExists(out.proposed);
  return out;
}

}  // namespace shelvix::setup
