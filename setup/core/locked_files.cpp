// System files, files in use, and the version compare.
#include "setup/core/locked_files.h"

#include <cstdlib>

#include "setup/core/definition_text.h"
#include "setup/core/restart_replace.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using platform::FileStatus;

std::string nameOf(const std::string& path) {
  // A path without a backslash gives itself, since npos + 1 wraps to 0.
  return path.substr(path.rfind('\\') + 1);
}

// Self-registration through the system folder's regsvr32 for both kinds of file:
// success means it could be started, as the in-process call's means it ended.
bool registerFile(InstallRun& run, const std::string& path, bool unregister) {
  const std::string regsvr = run.folders.system + "\\regsvr32.exe";
  // Without regsvr32 in the system folder, registering and unregistering both report failure.
  if (!run.platform->fileExists(regsvr)) return false;
  // The path is quoted so blanks in it stay one argument; "/s" keeps regsvr32 from showing its own
  // messages.
  const std::string arguments = std::string(unregister ? "/u /s" : "/s") + " \"" + path + "\"";
  return run.platform->startProgram(regsvr, arguments, {}, true).started();
}

}  // namespace

std::optional<std::string> fileVersionText(platform::Platform& p, const std::string& path) {
  const auto info = p.versionInfo(path);
  if (!info) return std::nullopt;
  const auto& v = info->fileVersion;
  // Version fields {5, 1, 2600, 0} give "5.1.2600.0"; a file without version information gives
  // nullopt.
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

// Returns -1 for equal versions, 1 when the source is newer and 0 when it is older.
int versionCompare(const std::string& source, const std::string& target, LogWriter* log) {
  const auto fields = [](std::string v) {
    // A version without a dot gains ".0", so "5" reads as fields "5" and "0".
    if (v.find('.') == std::string::npos) v += ".0";
    std::vector<std::string> f(4);
    std::size_t i = 0;
    std::size_t at = 0;
    while (true) {
      const std::size_t dot = v.find('.', at);
      if (dot == std::string::npos) break;
      if (i < 4) f[i++] = v.substr(at, dot - at);
      at = dot + 1;
    }
    // The text after the last "." fills the first field still empty.
    for (auto& x : f)
      if (x.empty()) {
        x = v.substr(at);
        break;
      }
    if (f[0].empty()) f[0] = "0";
    return f;
  };
  auto a = fields(source);
  auto b = fields(target);
  std::string left, right;
  for (int i = 0; i < 4; ++i) {
    // Each field is zero-padded to the wider of the two, then all are joined: "1.2" against "1.10"
    // gives "102" against "110", so the target is newer and the result is 0.
    const std::size_t width = std::max(a[i].size(), b[i].size());
    left += std::string(width - a[i].size(), '0') + a[i];
    right += std::string(width - b[i].size(), '0') + b[i];
  }
  const auto number = [](const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    // Leading zeros are stripped; an all-zero string becomes "0", so "0.0" equals "0".
    return first == std::string::npos ? std::string("0") : digits.substr(first);
  };
  left = number(left);
  right = number(right);
  if (log) {
    log->dated(" - Source version compare: " + left);
    log->dated(" - Target version compare: " + right);
  }
  if (left == right) return -1;
  // Longer digit strings without leading zeros are larger numbers.
  const bool newer = left.size() != right.size() ? left.size() > right.size() : left > right;
  return newer ? 1 : 0;
}

bool replaceAtRestart(InstallRun& run, int k, const std::string& source, const std::string& target, bool systemFile,
                      bool file64) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  log.dated(" - File is IN USE!");
  log.dated(" - Will overwrite on Reboot");
  log.dated(" - Reboot mode will be set");
  // k numbers the temp copy, so files pending in the same run get different names.
  const std::string temp = "qmxprocren" + std::to_string(k) + ".dat";
  log.dated(" - Writing temp file to program path as: " + temp);
  const std::string copy = run.programFolder + "\\" + temp;
  if (!p.copyFile(source, copy)) return false;
  log.dated(" - Now processing to set file for reboot replace");
  const bool scheduled = scheduleReplaceAtRestart(p, copy, target, run.folders.windows);
  // A restart is asked for even when scheduling the replace failed.
  run.restartNeeded = true;
  if (!systemFile) return scheduled;
  log.dated(" - Write QMXregisf.dat to program path");
  const std::string list = run.programFolder + "\\QMXregisf.dat";
  log.dated(file64 ? " - Write to QMXregisf.dat as 64-bit" : " - Write to QMXregisf.dat as 32-bit");
  // The list file is opened with true and gets one target per CR LF line, marked <64BIT> for
  // 64-bit files, for registration after the restart.
  if (auto out = p.openOutput(list, true)) out->write(target + (file64 ? "<64BIT>" : "") + "\r\n");
  std::string program;
  if (!run.settings.uninstallerName.empty()) {
    log.dated(
        " - Write RunOnce key to uninstaller prog which will just process the registering of sys files after "
        "restart");
    program = run.uninstallerPath();
  } else {
    program = run.programFolder + "\\QMXExtraProc.exe";
    // When that program is already in the program folder, the function returns before the RunOnce
    // value is written.
    if (p.fileExists(program)) return scheduled;
    // The program is written from the running program's own resources when they hold it.
    if (const auto bytes = p.programResource(5)) p.writeFile(program, *bytes);
    log.dated(
        " - Write RunOnce key to uninstaller prog (in prog folder) which will just process the registering of sys "
        "files after restart");
  }
  const std::string runOnce = "HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE";
  p.registryCreateKey(runOnce, platform::RegistryView::Default);
  // The program's path is quoted: a blank in it must not split the command.
  p.registrySetValue(runOnce, "QMXRegMod",
                     platform::RegistryValue::string("\"" + program + "\" /PROCREG:" + run.programFolder),
                     platform::RegistryView::Default);
  return scheduled;
}

SystemFileOutcome installSystemFile(InstallRun& run, const std::string& source, const std::string& target, bool file64,
                                    InstallError* error) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  const char* bits = file64 ? "(64-bit)" : "(32-bit)";
  if (!p.fileExists(target)) {
    log.dated(" - File does not already exist in system folder");
    log.dated(" - Copying file");
    // A file new to the system folder is copied and registered at once; registration failure is
    // logged only and still ends as Done.
    if (!p.copyFile(source, target)) {
      *error = installErrorOf(p.lastFileStatus());
      log.dated(" - Done processing this file");
      return SystemFileOutcome::Failed;
    }
    log.dated(std::string(" - Register the file ") + bits);
    log.dated(registerFile(run, target, false)
                  ? " - File registration succeeded"
                  : " - File registration failed but this is OK for this file because the file is not "
                    "self-registration capable");
    log.dated(" - Done processing this file");
    return SystemFileOutcome::Done;
  }
  log.dated(" - The system file already exists");
  log.dated(" - Getting source file version info");
  const auto sourceVersion = fileVersionText(p, source);
  // Without version information on both files nothing is replaced, and the outcome is Done, not
  // Failed.
  if (!sourceVersion) {
    log.dated(" - Cannot get version info for the source file...file NOT copied!!!");
    return SystemFileOutcome::Done;
  }
  log.dated(" - Source version: " + *sourceVersion);
  log.dated(" - Getting file version info on already existing file");
  const auto targetVersion = fileVersionText(p, target);
  if (!targetVersion) {
    log.dated(" - Cannot get version info for the target file...file NOT copied!!!");
    return SystemFileOutcome::Done;
  }
  log.dated(" - Target version: " + *targetVersion);
  const int compared = versionCompare(*sourceVersion, *targetVersion, &log);
  if (compared == -1) {
    log.dated(" - The file versions are the same so don't copy");
    return SystemFileOutcome::Done;
  }
  // Only a strictly newer source goes further; equal or older versions keep the existing file.
  if (compared == 0) {
    log.dated(" - The source is older than the already existing file - don't copy");
    return SystemFileOutcome::Done;
  }
  log.dated(" - The source version is greater than the one already existing");
  log.dated(std::string(" - Unregister existing file ") + bits);
  // Here "registered" means regsvr32 could be started to unregister it; that decides below whether
  // a failed registration restores the old file.
  const bool wasRegistered = registerFile(run, target, true);
  log.dated(" - Get existing file attributes");
  const std::uint32_t attributes = p.fileAttributes(target).value_or(0);
  log.dated(" - Set existing file attribute to normal");
  // Attributes are cleared so a read-only or system file can be deleted; giveUp puts them back.
  p.setFileAttributes(target, 0);
  const std::string base = run.programFolder + "\\SystemFileBackups";
  // Until the new file is in place, a failure leaves the existing one as it was.
  const auto giveUp = [&]() {
    *error = installErrorOf(p.lastFileStatus());
    p.setFileAttributes(target, attributes);
    return SystemFileOutcome::Failed;
  };
  // The numbered backup folder is chosen once per run and reused for every later system file.
  if (run.systemBackupFolder == 0) {
    log.dated(" - Make SystemFileBackups folder");
    // True when the base folder is absent and gets made here, so it can be removed again if its
    // numbered folder fails.
    const bool madeBase = !p.folderExists(base);
    if (madeBase && !p.createFolder(base)) return giveUp();
    log.dated(" - SystemFileBackups folder created");
    int m = 1;
    while (p.folderExists(base + "\\" + std::to_string(m))) ++m;
    log.dated(" - Make SystemFileBackups #" + std::to_string(m) + " folder");
    if (!p.createFolder(base + "\\" + std::to_string(m))) {
      const auto outcome = giveUp();
      if (madeBase) p.removeFolder(base);
      return outcome;
    }
    log.dated(" - SystemFileBackups #" + std::to_string(m) + " folder created");
    run.systemBackupFolder = m;
  }
  log.dated(" - Copy the existing file to the SystemFileBackups folder");
  std::string backupName = nameOf(target);
  if (file64) {
    log.dated(" - Add 64-bit flag so uninstaller knows it's a 64-bit file");
    // The prefix marks 64-bit backups, since 32-bit and 64-bit files of the same name can share
    // the folder.
    backupName = "64BITQMX" + backupName;
  }
  const std::string backup = base + "\\" + std::to_string(run.systemBackupFolder) + "\\" + backupName;
  if (!p.copyFile(target, backup)) return giveUp();
  ++run.systemBackupCount;
  // The backup keeps the attributes the file had, so that putting it back restores them.
  p.setFileAttributes(backup, attributes);
  const auto dropBackup = [&]() {
    p.setFileAttributes(backup, 0);
    p.deleteFile(backup);
    --run.systemBackupCount;
  };
  log.dated(" - Delete the existing file");
  if (!p.deleteFile(target)) {
    const FileStatus status = p.lastFileStatus();
    dropBackup();
    p.setFileAttributes(target, attributes);
    // A file in use is reported as Locked with no error set, its backup gone and its attributes
    // restored.
    if (status == FileStatus::InUse) return SystemFileOutcome::Locked;
    *error = installErrorOf(status);
    return SystemFileOutcome::Failed;
  }
  log.dated(" - Copy the source file to target");
  if (!p.copyFile(source, target)) {
    *error = installErrorOf(p.lastFileStatus());
    // The backup is dropped only when it could be copied back; otherwise it stays as the only copy
    // of the old file.
    if (p.copyFile(backup, target)) dropBackup();
    return SystemFileOutcome::Failed;
  }
  log.dated(" - Set the file attributes of the target to match the file that already existed");
  p.setFileAttributes(target, attributes);
  log.dated(std::string(" - Register the file ") + bits);
  if (registerFile(run, target, false)) {
    log.dated(" - File registration succeeded");
  } else if (wasRegistered) {
    log.dated(
        " - Registration failed but the original file WAS originally registered - there is a problem so we'll try "
        "to restore the original file from the backup");
    log.dated(" - Set the target file attribute to normal");
    p.setFileAttributes(target, 0);
    log.dated(" - Delete the target file");
    p.deleteFile(target);
    if (file64) log.dated(" - This file is a 64-bit file");
    log.dated(" - Copy the original existing file from the SystemFileBackups folder back to the target folder");
    p.copyFile(backup, target);
    if (file64) log.dated(" - This is a 64-bit file");
    log.dated(" - Delete the original existing file from the SystemFileBackups folder");
    dropBackup();
    log.dated(" - Set the file attributes back to the original attributes");
    p.setFileAttributes(target, attributes);
    log.dated(" - Try to register the restored file");
    log.dated(std::string(" - Register the file ") + bits);
    if (!registerFile(run, target, false)) {
      log.dated(
          " - Registration failed again - this means that the file which was originally registered on the system "
          "is no longer registered...this isn't good");
      log.dated(" - Original file may be corrupt. Display message to user and then continue installation");
      run.notify("ERROR: A serious problem occurred!  The SYSTEM file: " + target +
                     " may be corrupted! Installation will now continue!",
                 {}, false);
    }
  } else {
    log.dated(
        " - File registration failed but this is OK for this file because the file is not self-registration "
        "capable");
  }
  log.dated(" - Done processing this file");
  return SystemFileOutcome::Done;
}

}  // namespace shelvix::setup
