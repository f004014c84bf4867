// setupdef: the definition-file tool for setup authors.
//   setupdef encode IN OUT [--seed N]   write IN as an encoded definition file
//   setupdef decode IN OUT              write the plain text of an encoded file
//   setupdef check QMXset.dat [--machine SIM.ini] [--switches TEXT] [--json]
//                                       read the file as the setup would, on a
//                                       simulated machine, and print the settings,
//                                       lists and messages
//   setupdef install | uninstall | snapshot  a package on a simulated machine
//                                       (setupdef_machine.cpp)
// Exit codes: 0 done (check: the setup would go on), 1 failed (check: a message
// would end the setup), 2 usage error. Encoding hides the text; it protects nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "setup/core/definition_report.h"
#include "setup/core/definition_session.h"
#include "setup/platform/sim/sim_platform.h"
#include "setup/tools/setupdef_machine.h"
#include "storage/platform/code_page.h"

namespace fs = std::filesystem;
using namespace shelvix::setup;

namespace {

int usage() {
  std::cerr << "usage: setupdef encode IN OUT [--seed N]\n"
               "       setupdef decode IN OUT\n"
               "       setupdef check QMXset.dat [--machine SIM.ini] [--switches TEXT] [--json]\n"
               "       setupdef install | uninstall | snapshot ... (setupdef install --help)\n";
  return 2;
}

std::optional<std::string> readAll(const std::string& path) {
  std::ifstream in(fs::u8path(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

int encodeOrDecode(bool encode, const std::vector<std::string>& args) {
  if (args.size() != 2 && !(encode && args.size() == 4 && args[2] == "--seed")) return usage();
  std::optional<std::uint32_t> seed;
  if (args.size() == 4) {
    try {
      seed = static_cast<std::uint32_t>(std::stoul(args[3]));
    } catch (...) {
      return usage();
    }
  }
  const auto in = readAll(args[0]);
  if (!in) {
    std::cerr << "setupdef: cannot read " << args[0] << "\n";
    return 1;
  }
  const CipherSettings cs = CipherSettings::fromBuild();
  const CipherOutcome r = encode ? encodeDefinition(*in, cs, seed) : decodeDefinition(*in, cs);
  if (!r.ok) {
    std::cerr << "setupdef: " << args[0] << ": " << r.error << "\n";
    return 1;
  }
  if (!writeAll(args[1], r.bytes)) {
    std::cerr << "setupdef: cannot write " << args[1] << "\n";
    return 1;
  }
  return 0;
}

int check(const std::vector<std::string>& args) {
  std::string file;
  std::string machineFile;
  std::string switches;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--machine" && i + 1 < args.size()) {
      machineFile = args[++i];
    } else if (args[i] == "--switches" && i + 1 < args.size()) {
      switches = args[++i];
    } else if (file.empty() && args[i].rfind("--", 0) != 0) {
      file = args[i];
    } else {
      return usage();
    }
  }
  if (file.empty()) return usage();
  const auto bytes = readAll(file);
  if (!bytes) {
    std::cerr << "setupdef: cannot read " << file << "\n";
    return 1;
  }
  platform::sim::SimMachine machine = platform::sim::SimMachine::windows7x64();
  if (!machineFile.empty()) {
    const auto ini = readAll(machineFile);
    std::string error;
    if (!ini || !platform::sim::parseSimMachine(*ini, machine, error)) {
      std::cerr << "setupdef: " << machineFile << ": " << (ini ? error : "cannot read") << "\n";
      return 2;
    }
  }
  // The simulated machine lives in a private folder for this run only.
  std::random_device rd;
  const fs::path root = fs::temp_directory_path() / ("setupdef-" + std::to_string(rd()) + std::to_string(rd()));
  int status = 1;
  {
    platform::sim::SimPlatform sim(machine, root);
    RecordedNotices notices;
    DefinitionRunInput input;
    input.platform = &sim;
    input.notices = &notices;
    const std::string program = machine.programPath;
    input.setupFolder = program.substr(0, program.rfind('\\'));
    input.switches = switches;
    input.bytes = *bytes;
    const DefinitionRun run = runDefinitionReadings(input);
    if (json)
      std::cout << definitionReportJson(run, notices.shown);
    else
      std::cout << shelvix::storage::platform::CodePage::ansiToUtf8(definitionReportText(run, notices.shown));
    status = run.ended ? 1 : 0;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "encode") return encodeOrDecode(true, args);
  if (command == "decode") return encodeOrDecode(false, args);
  if (command == "check") return check(args);
  if (command == "install") return tools::installOnMachine(args);
  if (command == "uninstall") return tools::uninstallOnMachine(args);
  if (command == "snapshot") return tools::snapshotOfMachine(args);
  return usage();
}
