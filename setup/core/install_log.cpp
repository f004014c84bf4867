// The installation log's file, its header and its banners.
#include "setup/core/install_log.h"

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

std::string orUnknown(const std::string& s) {
  return s.empty() ? "Unknown" : s;
}

// Appends a bracketed tag for major 5 and up only, and no tag below 5. With pack 3.0 the line ends
// "(SP3)", with pack 2.1 it ends "(SP2.1)", and with pack 0 it ends "(RTM)".
std::string osVersionLine(const platform::WindowsVersion& v) {
  std::string out = "OS Version: " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                    std::to_string(v.build) + " " + trimBlanks(v.servicePack);
  if (v.major < 5) return out;
  if (v.servicePackMajor == 0) return out + " (RTM)";
  if (v.servicePackMinor != 0)
    return out + " (SP" + std::to_string(v.servicePackMajor) + "." + std::to_string(v.servicePackMinor) + ")";
  return out + " (SP" + std::to_string(v.servicePackMajor) + ")";
}

}  // namespace

// Writes the five banner lines through this writer's line(), with a blank line between the error
// and the final verdict.
void LogWriter::failureBanner(int number, const std::string& description) {
  line("**CRITICAL ERROR ENCOUNTERED!**");
  line("ERROR NUMBER: " + std::to_string(number));
  line("ERROR DESCRIPTION: " + description);
  line("");
  line("**INSTALL FAILED!**");
}

// The name depends only on the cleaned program name, so create() can find and delete an earlier
// run's log by it in each folder it tries.
std::string logFileName(const std::string& programName) {
  return "Install Log-" + cleanProgramName(programName) + ".txt";
}

// Switch tests are substring searches in the upper-cased switches, so "/bs" anywhere counts.
// Without diagnostic mode the list ends with the installation banner. With it, machine and
// software facts follow instead and the list ends with the diagnostic end line.
std::vector<std::string> logHeaderLines(const LogHeaderFacts& f) {
  std::vector<std::string> l;
  const std::string switches = upperAnsi(f.switches);
  const auto has = [&](const char* s) { return switches.find(s) != std::string::npos; };
  l.push_back("INSTALLATION LOG FILE FOR " + f.programName + f.versionText);
  if (f.diagnostic) l.push_back("***DIAGNOSTIC MODE***");
  l.push_back("");
  l.push_back("Date and time log file started: " + f.now);
  l.push_back("Using " + f.runtimeName + " version: " + orUnknown(f.runtimeVersion));
  l.push_back("");
  if (has("/IU")) l.push_back("Started by the QMX Setup Internet Update Module");
  if (has("/PS")) {
    l.push_back("Run via the patch setup stub");
    l.push_back("");
  }
  // The bootstrapper warning is left out in diagnostic mode even when /BS is absent.
  if (!has("/BS") && !f.diagnostic) {
    l.push_back("Not using the main setup bootstrapper!");
    l.push_back(
        "WARNING: Not using the bootstrapper may cause incorrect or inconsistent operation, particularly on Windows "
        "Vista!");
    l.push_back("");
  }
  if (f.runMode == RunMode::Silent) l.insert(l.end(), {"SILENT INSTALL!", ""});
  if (f.runMode == RunMode::VerySilent) l.insert(l.end(), {"VERY SILENT INSTALL!", ""});
  l.insert(l.end(), {"**PRELIMINARY INFO**", ""});
  l.push_back("Installation Type: " + f.declaredType);
  const bool declaredPatch = equalsNoCase(f.declaredType, "Patch");
  const bool workingPatch = equalsNoCase(f.workingType, "Patch");
  // If both types are Patch, the patch lines are logged. If only the working type is Patch, the
  // upgrade lines are logged. A working Application that was declared otherwise notes that nothing
  // was found, and a plain Application adds nothing.
  if (declaredPatch && workingPatch) {
    l.push_back("Patch Version FOUND: " + f.foundVersion);
    l.push_back("Patch Version location: " + f.foundFolder);
  } else if (workingPatch) {
    l.push_back("Upgrade Version FOUND: " + f.foundVersion);
    l.push_back("Upgrade Version location: " + f.foundFolder);
  } else if (equalsNoCase(f.workingType, "Application") && !equalsNoCase(f.declaredType, "Application")) {
    l.push_back("NO VERSIONS FOUND FOR UPGRADING");
  }
  // Variants from 4 up are named by number, so variant 5 gives "WIZARD5". Lower variants use the
  // guiType text.
  l.push_back("GUI Type: " + (f.guiVariant >= 4 ? "WIZARD" + std::to_string(f.guiVariant) : f.guiType));
  if (!f.leftImage.empty()) l.push_back("Wizard Left Image: " + f.leftImage);
  if (!f.smallImage.empty()) l.push_back("Wizard Small Image: " + f.smallImage);
  l.push_back("Installation Source: " + f.setupFolder);
  l.push_back("Installation Destination: " + f.programFolder);
  l.push_back("");
  l.push_back(osVersionLine(f.windows));
  // Only platform id 2 counts as NT-based. The admin line depends on this unless the admin check
  // is bypassed, and a bypass always logs Unknown.
  const bool nt = f.windows.platformId == 2;
  l.push_back(nt ? "NT-Based OS: YES" : "NT-Based OS: NO");
  if (f.bypassAdminCheck) {
    l.push_back("Admin account: Unknown");
  } else if (nt) {
    l.push_back(std::string("Admin account: ") + (f.administrator ? "True" : "False"));
    if (!f.administrator) l.push_back("THIS IS A NON-ADMIN INSTALL!");
  } else {
    l.push_back("Admin account: N/A");
  }
  l.push_back(f.wow64 ? "Running Under 64-Bit Windows: Yes" : "Running Under 64-Bit Windows: No");
  if (f.only64Bit) l.push_back("THIS IS A 64-BIT OS ONLY INSTALL!");
  l.push_back(f.requiresElevatedAdmin ? "Requires Elevated Admin Priviledges on Vista: YES"
                                      : "Requires Elevated Admin Priviledges on Vista: NO or N/A");
  l.push_back("Windows folder detected: " + f.windowsFolder);
  if (f.wow64) {
    l.push_back("System folder detected (64-bit): " + f.systemFolder);
    l.push_back("System folder detected (32-bit): " + f.systemFolderWow64);
  } else {
    l.push_back("System folder detected: " + f.systemFolder);
  }
  l.push_back("Program Files folder detected: " +
              (f.programFilesFolder.empty() ? std::string("None detected.") : f.programFilesFolder));
  l.push_back("");
  l.push_back(f.uninstallSupport ? "Uninstall Support: ENABLED" : "Uninstall Support: DISABLED");
  l.push_back("");
  if (!f.diagnostic) {
    l.insert(l.end(), {"**PROGRAM INSTALLATION**", "", f.now + " - BEGIN Program Installation", ""});
    return l;
  }
  l.push_back("Video resolution: " + std::to_string(f.screenWidth) + "x" + std::to_string(f.screenHeight));
  l.push_back("Video bit depth: " + (f.videoBitDepth > 0 ? std::to_string(f.videoBitDepth) : "Unknown"));
  l.push_back("CPU speed: " + orUnknown(f.cpuSpeed));
  l.push_back("Disk space total (" + f.proposedDrive + "): " + orUnknown(f.diskTotal));
  l.push_back("Disk space free (" + f.proposedDrive + "): " + orUnknown(f.diskFree));
  l.push_back("Physical memory total: " + orUnknown(f.memoryTotal));
  l.push_back("Physical memory free: " + orUnknown(f.memoryFree));
  l.push_back("");
  // Every product is Unknown when software was not measured. Otherwise an empty version means not
  // installed. The codes -1 and -2 are replaced only where a text is given for them, and are
  // printed as they are otherwise.
  const auto version = [&f](const std::string& v, const char* minusOne, const char* minusTwo) -> std::string {
    if (!f.softwareMeasured) return "Unknown";
    if (v.empty()) return "Not installed";
    if (v == "-1" && minusOne) return minusOne;
    if (v == "-2" && minusTwo) return minusTwo;
    return v;
  };
  std::string dotNet = version(f.dotNetVersion, nullptr, nullptr);
  if (dotNet == "1.8") dotNet = "2.0 beta 1";
  if (dotNet == "1.9") dotNet = "2.0 beta 2";
  l.push_back(".NET VERSION detected: " + dotNet);
  l.push_back("IE VERSION detected: " + version(f.ieVersion, nullptr, nullptr));
  l.push_back("FLASH VERSION detected: " +
              version(f.flashVersion, "Unknown, but Plugin version is installed", "Unknown"));
  l.push_back("Windows Installer version detected: " +
              version(f.windowsInstallerVersion, "Unknown, but appears to be installed", nullptr));
  l.push_back("");
  l.push_back("*DLL INFORMATION*");
  l.push_back("GIF89.DLL in System Folder: " + orUnknown(f.gif89InSystem));
  l.push_back("psapi.dll in System Folder: " + orUnknown(f.psapiInSystem));
  l.push_back("psapi.dll in Source Folder: " + orUnknown(f.psapiInSource));
  l.push_back("");
  l.push_back("END DIAGNOSTIC MODE LOG FILE");
  return l;
}

// Clears the temp copy's attributes so that a read-only flag does not stop its delete. Then any
// earlier log of this name is deleted from all four folders before a new one is opened.
bool InstallLog::create(const std::string& programName, const std::string& setupFolder,
                        const std::string& programFolder, const std::string& tempFolder,
                        const std::string& windowsFolder) {
  const std::string name = logFileName(programName);
  // Drops one trailing backslash so the joined path has a single separator.
  const std::string temp =
      tempFolder.empty() || tempFolder.back() != '\\' ? tempFolder : tempFolder.substr(0, tempFolder.size() - 1);
  platform_.setFileAttributes(temp + "\\" + name, 0);
  for (const std::string& folder : {temp, setupFolder, programFolder, windowsFolder})
    if (!folder.empty()) platform_.deleteFile(folder + "\\" + name);
  // When the temp folder's text occurs in the setup folder, the temp folder is tried first in the
  // setup folder's place. The first folder where the file opens wins, and its path stays in path_.
  const bool fromTemp = !temp.empty() && findNoCase(setupFolder, temp) != std::string::npos;
  for (const std::string& folder : {fromTemp ? temp : setupFolder, programFolder, temp, windowsFolder}) {
    if (folder.empty()) continue;
    path_ = folder + "\\" + name;
    file_ = platform_.openOutput(path_, false);
    if (file_) return true;
  }
  // No folder took the log, so path_ is cleared. closeAndKeep and remove then touch no file, and
  // line() and dated() write nothing.
  path_.clear();
  return false;
}

void InstallLog::line(const std::string& text) {
  if (file_) file_->write(text + "\r\n");
}

void InstallLog::dated(const std::string& text) {
  if (file_) file_->write(platform_.nowText() + text + "\r\n");
}

// The log is marked read-only only when it was written straight into the program folder. This is
// tested by comparing path_, case-insensitively, with the program folder joined to the log's file
// name.
void InstallLog::closeAndKeep(const std::string& programFolder) {
  file_.reset();
  if (!path_.empty() && equalsNoCase(path_, programFolder + "\\" + path_.substr(path_.rfind('\\') + 1)))
    platform_.setFileAttributes(path_, platform::kAttrReadOnly);
}

// Closes the file before clearing its attributes, so that neither the open file nor a read-only
// flag stops the delete.
void InstallLog::remove() {
  file_.reset();
  if (path_.empty()) return;
  platform_.setFileAttributes(path_, 0);
  platform_.deleteFile(path_);
}

}  // namespace shelvix::setup
