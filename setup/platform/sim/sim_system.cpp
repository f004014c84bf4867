// The simulated machine's shell links, programs, mutexes, measures, restore points
// and restart. Programs do not really run: starting one checks that its file is
// there, notes the command line, and either gives the exit code the machine
// description sets or leaves the program in the process table.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "setup/platform/ansi_text.h"
#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::platform::sim {

namespace {

// Every link file begins with this line; readShellLink refuses a file that does not.
constexpr const char* kLinkHeader = "[Shelvix simulated shell link]";
// The restart schedule is kept as a multi-string value under this key.
constexpr const char* kSessionManager = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingValue = "PendingFileRenameOperations";

// Link fields are single lines; a line break in one is kept as "\n".
std::string escapeLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Backslashes are doubled first, so a field holding a literal backslash-n is written as \\n
    // and never reads back as a line break.
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string unescapeLine(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash followed by any character other than n or r yields that character; a lone
    // trailing backslash is kept as it is.
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

bool SimPlatform::createShellLink(const std::string& linkPath, const ShellLink& link) {
  if (machine_.linkObjectMissing) return fail(FileStatus::Failed);
  std::ostringstream out;
  out << kLinkHeader << "\n"
      << "target=" << escapeLine(link.target) << "\n"
      << "arguments=" << escapeLine(link.arguments) << "\n"
      << "folder=" << escapeLine(link.workingFolder) << "\n"
      << "description=" << escapeLine(link.description) << "\n"
      << "icon=" << escapeLine(link.iconFile) << "\n"
      << "iconindex=" << link.iconIndex << "\n"
      << "show=" << link.showCommand << "\n";
  // The link is an ordinary text file at linkPath, so it appears in snapshots with a size and hash
  // like any other file.
  return writeFile(linkPath, out.str());
}

std::optional<ShellLink> SimPlatform::readShellLink(const std::string& linkPath) {
  const auto text = readFile(linkPath);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line;
  if (!std::getline(in, line) || line != kLinkHeader) return std::nullopt;
  ShellLink link;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    // A line without '=' makes the whole link unreadable; unknown keys are ignored, a repeated key
    // keeps its last value, and atoi gives 0 for a non-number.
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, eq);
    const std::string value = unescapeLine(line.substr(eq + 1));
    if (key == "target") link.target = value;
    if (key == "arguments") link.arguments = value;
    if (key == "folder") link.workingFolder = value;
    if (key == "description") link.description = value;
    if (key == "icon") link.iconFile = value;
    if (key == "iconindex") link.iconIndex = std::atoi(value.c_str());
    if (key == "show") link.showCommand = std::atoi(value.c_str());
  }
  return link;
}

bool SimPlatform::shellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                               const std::string& folder) {
  // A file counts as relative unless its second character is a colon; for example "setup.exe" with
  // folder "C:\Temp" is looked for as "C:\Temp\setup.exe".
  const bool relative = file.size() < 2 || file[1] != ':';
  const std::string path = relative && !folder.empty() ? folder + "\\" + file : file;
  if (!fileExists(path) && !folderExists(path)) return false;
  // The record keeps the file as given, not the joined path.
  shellExecuted_.push_back(verb + "|" + file + "|" + parameters + "|" + folder);
  return true;
}

std::optional<std::uint32_t> SimPlatform::runProgram(const std::string& commandLine, bool wait) {
  // The program is found as CreateProcess finds it: a quoted path, or else the
  // shortest run of blank-separated words that names an existing file; a name
  // without an extension gets ".exe".
  const auto existing = [&](const std::string& name) -> std::optional<std::string> {
    const auto slash = name.rfind('\\');
    // Only a dot after the last backslash counts as an extension, so "C:\My.Dir\tool" is tried as
    // "C:\My.Dir\tool.exe".
    const bool hasExtension = name.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
    const std::string full = hasExtension ? name : name + ".exe";
    if (!full.empty() && fileExists(full)) return full;
    return std::nullopt;
  };
  std::string program;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const auto close = commandLine.find('"', 1);
    // The text between the quotes is used, or everything after the opening quote when no closing
    // quote follows.
    const auto found = existing(commandLine.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    if (!found) return std::nullopt;
    program = *found;
  } else {
    // The text before each blank is tried in turn, then the whole line; for "C:\Program
    // Files\App\run.exe -x" the first try is C:\Program.exe and the second finds run.exe.
    for (std::size_t blank = commandLine.find(' ');; blank = commandLine.find(' ', blank + 1)) {
      if (const auto found = existing(commandLine.substr(0, blank))) {
        program = *found;
        break;
      }
      if (blank == std::string::npos) return std::nullopt;
    }
  }
  started_.push_back(commandLine);
  const std::string full = longPath(program).value_or(program);
  // Without waiting, the program enters the process table under a new id and is saved, and the
  // call returns 0 rather than that id.
  if (!wait) {
    processes_.push_back({nextProcessId_++, full});
    saveProcesses();
    return 0u;
  }
  // A behaviour_ callback is asked first; when it gives no code, exitCodes is looked up by the
  // uppercase long path, and 0 is used when it is not listed.
  if (behaviour_)
    if (const auto code = behaviour_(full, commandLine)) return code;
  const auto code = machine_.exitCodes.find(upperAnsi(full));
  return code == machine_.exitCodes.end() ? 0u : code->second;
}

bool SimPlatform::terminateProcess(std::uint32_t id) {
  const auto it = std::find_if(processes_.begin(), processes_.end(), [&](const auto& p) { return p.id == id; });
  if (it == processes_.end()) return false;
  // Unlike askProcessToClose, this ends a program even if the machine lists it as ignoring close
  // requests.
  processes_.erase(it);
  saveProcesses();
  return true;
}

bool SimPlatform::enablePrivilege(const std::string& name) {
  static const std::array<const char*, 5> kEveryone{"SeShutdownPrivilege", "SeChangeNotifyPrivilege",
                                                    "SeUndockPrivilege", "SeIncreaseWorkingSetPrivilege",
                                                    "SeTimeZonePrivilege"};
  static const std::array<const char*, 8> kAdministrators{
      "SeBackupPrivilege",   "SeRestorePrivilege",    "SeDebugPrivilege",      "SeTakeOwnershipPrivilege",
      "SeSecurityPrivilege", "SeLoadDriverPrivilege", "SeSystemtimePrivilege", "SeRemoteShutdownPrivilege"};
  const auto known = [&](const auto& list) {
    return std::any_of(list.begin(), list.end(), [&](const char* p) { return equalsNoCase(p, name); });
  };
  // Names in the first list are granted to every user and those in the second only to an
  // administrator, compared without regard to case; any other name is refused.
  return known(kEveryone) || (machine_.administrator && known(kAdministrators));
}

bool SimPlatform::holdsMutex(const std::string& name) const {
  return std::find(mutexes_.begin(), mutexes_.end(), upperAnsi(name)) != mutexes_.end();
}

MutexHold SimPlatform::holdMutex(const std::string& name) {
  // As CreateMutex refuses them.
  if (name.empty() || name.find('\\') != std::string::npos) return MutexHold::Failed;
  // Holding a name that is already held again reports Created and adds no second entry.
  if (holdsMutex(name)) return MutexHold::Created;
  mutexes_.push_back(upperAnsi(name));
  auto elsewhere = machine_.mutexesHeldElsewhere.find(upperAnsi(name));
  // mutexesHeldElsewhere counts how many holds still find the mutex already there; each Existed
  // answer uses one up, so with a count of 1 the first hold gets Existed and a hold after
  // releaseMutex gets Created. In both cases the name is held.
  if (elsewhere == machine_.mutexesHeldElsewhere.end() || elsewhere->second <= 0) return MutexHold::Created;
  --elsewhere->second;
  return MutexHold::Existed;
}

void SimPlatform::releaseMutex(const std::string& name) {
  mutexes_.erase(std::remove(mutexes_.begin(), mutexes_.end(), upperAnsi(name)), mutexes_.end());
}

std::optional<std::uint64_t> SimPlatform::freeDiskSpace(const std::string& folder) {
  if (!folderExists(folder)) return std::nullopt;
  // Every existing folder reports the same free space figure.
  return machine_.freeDiskBytes;
}

bool SimPlatform::replaceAtRestart(const std::string& from, const std::string& to) {
  // The schedule is a value under HKLM, which only an administrator may write.
  if (!machine_.administrator || !fileExists(from)) return false;
  const auto old = registryQueryValue(kSessionManager, kPendingValue, RegistryView::Default);
  // An existing schedule is kept only if it is a multi-string; any other type is started afresh.
  std::string list = old && old->type == RegistryType::MultiString ? old->text : std::string();
  list = appendPendingRename(list, {from, to});
  // The key is created first because setting a value under a missing key fails.
  registryCreateKey(kSessionManager, RegistryView::Default);
  return registrySetValue(kSessionManager, kPendingValue, {RegistryType::MultiString, list, 0, {}},
                          RegistryView::Default);
}

std::vector<PendingRename> SimPlatform::pendingRenames() {
  const auto v = registryQueryValue(kSessionManager, kPendingValue, RegistryView::Default);
  if (!v || v->type != RegistryType::MultiString) return {};
  return parsePendingRenames(v->text);
}

std::optional<std::int64_t> SimPlatform::beginRestorePoint(const std::string& description) {
  if (!machine_.restorePoints || !machine_.administrator) return std::nullopt;
  // Sequences start at 100 and follow the count of every point ever begun, removed ones included,
  // so each is unique; the description is cut to 63 characters.
  const std::int64_t sequence = 100 + static_cast<std::int64_t>(restorePoints_.size());
  restorePoints_.push_back({sequence, description.substr(0, 63), RestorePoint::State::Open});
  saveRestorePoints();
  return sequence;
}

bool SimPlatform::endRestorePoint(std::int64_t sequence) {
  for (auto& r : restorePoints_)
    if (r.sequence == sequence && r.state == RestorePoint::State::Open) {
      r.state = RestorePoint::State::Finished;
      saveRestorePoints();
      return true;
    }
  return false;
}

bool SimPlatform::removeRestorePoint(std::int64_t sequence) {
  for (auto& r : restorePoints_)
    if (r.sequence == sequence && r.state != RestorePoint::State::Removed) {
      r.state = RestorePoint::State::Removed;
      saveRestorePoints();
      return true;
    }
  return false;
}

bool SimPlatform::restartWindows() {
  // Any user passes this check, since enablePrivilege grants the shutdown privilege to everyone.
  if (!enablePrivilege("SeShutdownPrivilege")) return false;
  machine_.lockedFiles.clear();  // the processes that held them are gone
  // An empty target deletes the source; otherwise the contents are copied to the target, and the
  // source is deleted only when that write succeeds. Attributes are set to 0 before each overwrite
  // or delete, and a source that cannot be read is skipped. Locked files were cleared above, so
  // they can be replaced here.
  for (const auto& r : pendingRenames()) {
    if (r.to.empty()) {
      setFileAttributes(r.from, 0);
      deleteFile(r.from);
    } else {
      auto from = readFile(r.from);
      if (!from) continue;
      setFileAttributes(r.to, 0);
      if (writeFile(r.to, *from)) {
        setFileAttributes(r.from, 0);
        deleteFile(r.from);
      }
    }
  }
  // The schedule is removed once every entry has been tried, including skipped ones.
  registryDeleteValue(kSessionManager, kPendingValue, RegistryView::Default);
  processes_.clear();
  // The process table restarts from the machine description with fresh ids, which keep counting
  // up, so an id from before the restart never names a new process.
  for (const auto& exe : machine_.processes) processes_.push_back({nextProcessId_++, exe});
  saveProcesses();
  mutexes_.clear();
  ++restarts_;
  return true;
}

// processes.txt: "id<TAB>path" lines. restore-points.txt: "sequence<TAB>state<TAB>
// description" lines, state open, finished or removed.
void SimPlatform::saveProcesses() {
  // Written on every change, so a later loadMachineState on the same root sees the current table.
  std::ofstream out(root_ / "processes.txt", std::ios::binary | std::ios::trunc);
  for (const auto& p : processes_) out << p.id << '\t' << p.path << '\n';
}

void SimPlatform::saveRestorePoints() {
  // Indexed by the enum's value, so this order must match the order of RestorePoint::State.
  static const char* const kStates[] = {"open", "finished", "removed"};
  std::ofstream out(root_ / "restore-points.txt", std::ios::binary | std::ios::trunc);
  for (const auto& r : restorePoints_)
    out << r.sequence << '\t' << kStates[static_cast<int>(r.state)] << '\t' << r.description << '\n';
}

void SimPlatform::loadMachineState() {
  loadAttributes();
  std::ifstream processes(root_ / "processes.txt", std::ios::binary);
  // With no saved table, the processes in the description are started and saved; the loop below
  // then reads nothing from the stream that failed to open.
  if (!processes) {
    for (const auto& exe : machine_.processes) processes_.push_back({nextProcessId_++, exe});
    saveProcesses();
  }
  std::string line;
  while (std::getline(processes, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const auto id = static_cast<std::uint32_t>(std::strtoul(line.substr(0, tab).c_str(), nullptr, 10));
    processes_.push_back({id, line.substr(tab + 1)});
    // Ids read from the file keep nextProcessId_ above the largest one, so new processes get ids
    // not yet used.
    nextProcessId_ = std::max(nextProcessId_, id + 1);
  }
  std::ifstream points(root_ / "restore-points.txt", std::ios::binary);
  while (std::getline(points, line)) {
    const auto tab1 = line.find('\t');
    const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    // Lines with fewer than two tabs are skipped, and an unknown state reads as open.
    if (tab2 == std::string::npos) continue;
    RestorePoint r;
    r.sequence = std::strtoll(line.substr(0, tab1).c_str(), nullptr, 10);
    const std::string state = line.substr(tab1 + 1, tab2 - tab1 - 1);
    r.state = state == "finished"  ? RestorePoint::State::Finished
              : state == "removed" ? RestorePoint::State::Removed
                                   : RestorePoint::State::Open;
    r.description = line.substr(tab2 + 1);
    restorePoints_.push_back(r);
  }
}

}  // namespace shelvix::setup::platform::sim
