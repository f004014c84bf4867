// setupdef install | uninstall | snapshot: the install sequence and the uninstaller
// run headless against a simulated machine kept in --root, so that tests (and
// authors) can see what a package does to a machine and whether removing it
// leaves the machine as it was. Notices go to standard output; questions are
// answered from --answers (yes,no,...; "yes" when the list runs out).
#include "setup/tools/setupdef_machine.h"
#include "setup/tools/sim_uninstaller.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>

#include "setup/core/exit_codes.h"
#include "setup/core/headless_install.h"
#include "setup/core/uninstall_file.h"
#include "setup/core/uninstaller.h"
#include "setup/platform/ansi_text.h"
#include "setup/platform/sim/sim_platform.h"
#include "setup/platform/sim/sim_snapshot.h"
#include "storage/platform/code_page.h"

namespace fs = std::filesystem;

namespace shelvix::setup::tools {

namespace {

using platform::sim::SimMachine;
using platform::sim::SimPlatform;
using shelvix::storage::platform::CodePage;

// Contents given to the uninstaller resource when neither the built-in machine nor the machine
// file supplies one, so that resource exists before any command runs.
constexpr const char* kSimulatedUninstaller = "MZ simulated uninstaller\r\n";

// Exit code 2 is also what each command returns when the machine cannot be loaded.
int usage() {
  std::cerr << "usage: setupdef install DEFINITION --root DIR [--machine M.ini] [--folder PATH] [--fault SPEC]...\n"
               "                        [--switches TEXT]\n"
               "       setupdef uninstall QMXun.dat --root DIR [--machine M.ini] [--answers yes,no] [/AUTO ...]\n"
               "       setupdef snapshot --root DIR [--machine M.ini]\n"
               "  fault SPEC: write:N | locked:PATH | diskfull[:BYTES] | readonly:FOLDER\n";
  return 2;
}

// Holds the values of all three commands; each command reads only the ones it needs.
struct Options {
  std::string subject;  // the definition or uninstall file (a Windows path)
  std::string root;
  std::string machineFile;
  std::string folder;
  std::string switches;
  std::vector<std::string> faults;
  std::vector<std::string> answers;
  // Each argument starting with '/' is added with a leading space, so "/AUTO /Q" becomes " /AUTO
  // /Q", ready to follow the quoted subject on an uninstall command line.
  std::string extra;  // uninstaller switches
};

// A flag that takes a value uses up the next argument; a flag given last with no value falls
// through and is rejected. The first bare argument becomes the subject, and a second bare one
// makes parsing fail. Success needs a root and, when wanted, a subject.
bool parse(const std::vector<std::string>& args, bool wantsSubject, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--root" && hasValue) {
      o.root = args[++i];
    } else if (a == "--machine" && hasValue) {
      o.machineFile = args[++i];
    } else if (a == "--folder" && hasValue) {
      o.folder = args[++i];
    } else if (a == "--switches" && hasValue) {
      o.switches = args[++i];
    } else if (a == "--fault" && hasValue) {
      o.faults.push_back(args[++i]);
    } else if (a == "--answers" && hasValue) {
      // Answers are split at commas, so "yes,,no" gives an empty middle answer, which confirm
      // treats as No.
      std::istringstream in(args[++i]);
      std::string w;
      while (std::getline(in, w, ',')) o.answers.push_back(w);
    } else if (!a.empty() && a[0] == '/') {
      o.extra += " " + a;
    } else if (wantsSubject && o.subject.empty() && a.rfind("--", 0) != 0) {
      o.subject = a;
    } else {
      return false;
    }
  }
  return !o.root.empty() && (!wantsSubject || !o.subject.empty());
}

// The spec is split at its first colon only, so "locked:C:\a.txt" gives the kind "locked" and the
// path "C:\a.txt".
bool applyFault(const std::string& spec, SimMachine& m) {
  const auto colon = spec.find(':');
  const std::string kind = spec.substr(0, colon);
  const std::string value = colon == std::string::npos ? std::string() : spec.substr(colon + 1);
  // stoi and stoull throw on text that is not a number or is out of range; the caller then reports
  // the fault as unknown.
  try {
    if (kind == "write" && !value.empty()) {
      m.failingWrite = std::stoi(value);
    } else if (kind == "locked" && !value.empty()) {
      m.lockedFiles.push_back(value);
    } else if (kind == "diskfull") {
      // A bare "diskfull" leaves no free bytes, while "diskfull:4096" leaves 4096.
      m.freeDiskBytes = value.empty() ? 0 : std::stoull(value);
    } else if (kind == "readonly" && !value.empty()) {
      m.readOnlyFolders.push_back(value);
    } else {
      return false;
    }
  } catch (...) {
    return false;
  }
  return true;
}

// Starts from the built-in machine and passes it to the parser together with the machine file's
// text. Faults are applied last, in the order given.
bool loadMachine(const Options& o, SimMachine& m) {
  m = SimMachine::windows7x64();
  if (!o.machineFile.empty()) {
    std::ifstream in(fs::u8path(o.machineFile), std::ios::binary);
    std::string error;
    if (!in || !platform::sim::parseSimMachine(
                   std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), m, error)) {
      // An open stream means the file was read but did not parse, so the parser's message is
      // shown.
      std::cerr << "setupdef: " << o.machineFile << ": " << (in ? error : "cannot read") << "\n";
      return false;
    }
  }
  if (!m.resources.count(kUninstallerResource)) m.resources[kUninstallerResource] = kSimulatedUninstaller;
  for (const auto& f : o.faults)
    if (!applyFault(f, m)) {
      std::cerr << "setupdef: unknown fault " << f << "\n";
      return false;
    }
  return true;
}

class PrintedNotices final : public UserNotices {
 public:
  void show(const Notice& n) override {
    std::cout << "notice: "
              << CodePage::ansiToUtf8(n.style == NoticeStyle::MessageBox ? n.title + ": " + n.text : n.text) << "\n";
  }
};

// Answers are used in order, and "yes" is used once they run out. Only "yes" or "y", in any case,
// accept. Each question is echoed with the answer it got.
class AnsweredPrompts final : public UninstallPrompts {
 public:
  explicit AnsweredPrompts(std::vector<std::string> answers) : answers_(std::move(answers)) {}
  bool confirm(const std::string& question) override {
    const std::string answer = next_ < answers_.size() ? answers_[next_++] : "yes";
    std::cout << "question: " << CodePage::ansiToUtf8(question) << " -> " << answer << "\n";
    return upperAnsi(answer) == "YES" || upperAnsi(answer) == "Y";
  }
  void report(const std::string& text) override { std::cout << "report: " << CodePage::ansiToUtf8(text) << "\n"; }

 private:
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
};

}  // namespace

int installOnMachine(const std::vector<std::string>& args) {
  Options o;
  if (!parse(args, true, o)) return usage();
  SimMachine machine;
  if (!loadMachine(o, machine)) return 2;
  SimPlatform sim(machine, fs::u8path(o.root));
  playUninstallers(sim);  // an upgrade removes the old version through its uninstaller
  // Prints notices as they come: a message box as "title: text", any other style as its text, each
  // converted from ANSI to UTF-8.
  PrintedNotices notices;
  // The definition is looked up inside the simulated machine under --root, not on the host; a
  // missing one is refused before any install step runs.
  if (!sim.fileExists(o.subject)) {
    std::cerr << "setupdef: " << o.subject << " is no file of the simulated machine\n";
    return static_cast<int>(ExitCode::Refused);
  }
  HeadlessInstall request;
  request.definitionFile = o.subject;
  request.programFolder = o.folder;
  request.switches = o.switches;
  const HeadlessResult r = installHeadless(sim, request, notices);
  // The write count is printed whatever the outcome.
  std::cout << "writes: " << sim.writesCounted() << "\n";
  if (r.code == ExitCode::Success) std::cout << "installed: " << CodePage::ansiToUtf8(r.programFolder) << "\n";
  if (r.restartNeeded) std::cout << "restart needed\n";
  return static_cast<int>(r.code);
}

int uninstallOnMachine(const std::vector<std::string>& args) {
  Options o;
  if (!parse(args, true, o)) return usage();
  SimMachine machine;
  if (!loadMachine(o, machine)) return 2;
  SimPlatform sim(machine, fs::u8path(o.root));
  playUninstallers(sim);  // a patched program's removal runs its patches' removals
  AnsweredPrompts prompts(o.answers);
  // Quoting keeps a subject path with spaces as one argument: C:\P\QMXun.dat with /AUTO gives
  // "C:\P\QMXun.dat" /AUTO.
  const UninstallCommand command = parseUninstallCommand("\"" + o.subject + "\"" + o.extra);
  return static_cast<int>(runUninstall(sim, command, prompts));
}

// Takes no subject. It prints the loaded machine, faults included, converted to UTF-8, and always
// returns 0.
int snapshotOfMachine(const std::vector<std::string>& args) {
  Options o;
  if (!parse(args, false, o)) return usage();
  SimMachine machine;
  if (!loadMachine(o, machine)) return 2;
  SimPlatform sim(machine, fs::u8path(o.root));
  std::cout << CodePage::ansiToUtf8(platform::sim::machineSnapshot(sim));
  return 0;
}

}  // namespace shelvix::setup::tools
