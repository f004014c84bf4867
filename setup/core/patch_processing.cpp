// Tying a patch into the patched program's removal, and the list of patches applied.
#include "setup/core/patch_processing.h"

#include <sstream>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

// Each line is copied with a CRLF ending, a trailing CR dropped first. The command goes after
// every line holding <RUNPROGRAMS>, matched case-blind through upperAnsi.
std::string withPatchRemoval(const std::string& text, const std::string& removalCommand) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  bool sectionSeen = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string upper = upperAnsi(line);
    // A new section is made only before the first END line, and only when no <RUNPROGRAMS> line
    // came earlier. For example, "[x]" then "*****END" gives "[x]", the new three-line section, a
    // blank line, then "*****END".
    if (!sectionSeen && upper.find("*****END") != std::string::npos) {
      out += "<RUNPROGRAMS>\r\n" + removalCommand + "\r\n</RUNPROGRAMS>\r\n\r\n";
      sectionSeen = true;
    }
    out += line + "\r\n";
    if (upper.find("<RUNPROGRAMS>") != std::string::npos) {
      out += removalCommand + "\r\n";
      sectionSeen = true;
    }
  }
  return out;
}

void specialPatchProcessing(InstallRun& run) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  const std::string target = run.found.definitionFile;
  // A patch with no uninstaller name of its own runs the patched program's uninstaller.
  const std::string uninstaller =
      run.settings.uninstallerName.empty() ? run.found.uninstallerPath : run.uninstallerPath();
  // Quoted: the program folder may hold blanks.
  const std::string command = "\"" + uninstaller + "\" \"" + run.uninstallFilePath + "\" /AUTO";
  log.dated(" - BEGIN Modifying uninstall settings file for program we are patching");
  const std::string temp = run.programFolder + "\\untemp.dat";
  const auto text = p.readFile(target);
  const auto attributes = p.fileAttributes(target);
  // ok stays false when the file cannot be read or the temporary copy cannot be written, and the
  // target is then left untouched.
  bool ok = text && p.writeFile(temp, withPatchRemoval(*text, command));
  if (ok) {
    // The attributes are cleared first so that a hidden or read-only target can be deleted.
    p.setFileAttributes(target, 0);
    const bool deleted = p.deleteFile(target);
    ok = deleted && p.copyFile(temp, target);
    // The program's only way out must not be lost with the patch's line: the
    // original text goes back when its replacement could not be made.
    if (deleted && !ok) p.writeFile(target, *text);
    // Success restores the old attributes, or none if they could not be read; failure leaves the
    // file hidden and read-only.
    p.setFileAttributes(target, ok ? attributes.value_or(0) : platform::kAttrHidden | platform::kAttrReadOnly);
  }
  p.deleteFile(temp);
  // Kept only on success, so that untiePatch can write this exact text back.
  if (ok) run.patchedUninstallFileBefore = *text;
  if (!ok) {
    const InstallError e = installErrorOf(p.lastFileStatus());
    log.empty();
    log.dated(" - ERROR: The uninstall settings file of the patched program could not be changed: " + target);
    log.dated(" - ERROR NUMBER: " + std::to_string(e.number));
    log.dated(" - ERROR DESCRIPTION: " + e.description);
    log.empty();
  }
  log.dated(" - END Modifying uninstall settings file for program we are patching");
}

void untiePatch(InstallRun& run) {
  platform::Platform& p = *run.platform;
  const std::string& target = run.found.definitionFile;
  // The whole earlier text goes back with its attributes, which become hidden and read-only if
  // they could not be read.
  if (run.patchedUninstallFileBefore) {
    const auto attributes = p.fileAttributes(target);
    p.setFileAttributes(target, 0);
    const bool restored = p.writeFile(target, *run.patchedUninstallFileBefore);
    p.setFileAttributes(target, attributes.value_or(platform::kAttrHidden | platform::kAttrReadOnly));
    if (restored) return;
  }
  // Reached when no text was kept or it could not be written back; then only the patch's own /AUTO
  // line is removed.
  detachPatch(p, target, run.uninstallFilePath, run.settings.name, run.settings.version);
}

void recordPatch(InstallRun& run) {
  platform::Platform& p = *run.platform;
  const std::string path = run.programFolder + "\\" + kPatchRecordFile;
  const std::string line = run.settings.name + "/*\\" + run.settings.version + "\r\n";
  if (p.fileExists(path)) {
    p.setFileAttributes(path, 0);
    // An existing list is appended to, once its read-only attribute is cleared; a new list is
    // written whole.
    auto out = p.openOutput(path, true);
    if (out) out->write(line);
  } else {
    p.writeFile(path, line);
  }
  // Set in both branches, whether or not the write succeeded.
  p.setFileAttributes(path, platform::kAttrHidden | platform::kAttrReadOnly);
}

void detachPatch(platform::Platform& p, const std::string& patchedDefinitionFile,
                 const std::string& patchDefinitionFile, const std::string& name, const std::string& version) {
  // Nothing is written unless at least one line was dropped. A text left empty deletes the file,
  // and otherwise the old attributes come back, or none if they could not be read.
  const auto rewrite = [&](const std::string& path, const auto& drop) {
    const auto text = p.readFile(path);
    if (!text) return;
    std::string out;
    std::istringstream in(*text);
    std::string line;
    bool dropped = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (drop(line)) {
        dropped = true;
        continue;
      }
      out += line + "\r\n";
    }
    if (!dropped) return;
    const auto attributes = p.fileAttributes(path);
    p.setFileAttributes(path, 0);
    if (out.empty()) {
      p.deleteFile(path);
      return;
    }
    p.writeFile(path, out);
    p.setFileAttributes(path, attributes.value_or(0));
  };
  // Matches the line specialPatchProcessing added: it names the patch's definition file and holds
  // " /AUTO", both found case-blind.
  rewrite(patchedDefinitionFile, [&](const std::string& line) {
    return findNoCase(line, patchDefinitionFile) != std::string::npos &&
           findNoCase(line, " /AUTO") != std::string::npos;
  });
  // The list sits beside the patched definition file, and a path without a backslash gives no
  // folder, so the list is left alone.
  const auto slash = patchedDefinitionFile.rfind('\\');
  if (slash == std::string::npos) return;
  const std::string record = patchedDefinitionFile.substr(0, slash) + "\\" + kPatchRecordFile;
  rewrite(record, [&](const std::string& line) {
    const auto mark = line.find("/*\\");
    return mark != std::string::npos && equalsNoCase(line.substr(0, mark), name) &&
           equalsNoCase(trimBlanks(line.substr(mark + 3)), trimBlanks(version));
  });
}

}  // namespace shelvix::setup
