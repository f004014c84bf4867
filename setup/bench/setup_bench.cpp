// setup-bench: two workloads on the simulated machine.
// - Reading a large definition file: 10,000 install lines, 2,000 registry
//   statements and 1,000 links, through loading, both readings and the placeholder
//   line pass (goal: < 50 ms).
// - Installing 10,000 files of 10 KB in 100 folders through one recursive line,
//   with the full log (goal: well under a second); the log's size is printed too.
// Prints "name<TAB>value<TAB>unit" lines; the best of several runs counts.
//   setup-bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "setup/core/definition_session.h"
#include "setup/core/headless_install.h"
#include "setup/platform/sim/sim_platform.h"

using namespace shelvix::setup;

namespace {

std::string bigDefinition() {
  std::string d = "<PROGRAMINFO>\r\nNAME:Shelvix\r\nVERSION:1.0\r\nTYPE:APPWITHUPGRADE\r\n</PROGRAMINFO>\r\n";
  d += "<GUI>\r\nGUITYPE:WIZARD2\r\n</GUI>\r\n<MISCELLANEOUS>\r\nREBOOT:0\r\n</MISCELLANEOUS>\r\n<INSTALL>\r\n";
  for (int i = 0; i < 10000; ++i) {
    if (i % 1000 == 0) d += "ERRORGENERATE:" + std::to_string(i % 3) + "\r\n";
    d += "files\\dir" + std::to_string(i % 50) + "\\file" + std::to_string(i) + ".dat <TO> <PROGRAMFOLDER>\\data" +
         std::to_string(i % 50) + "\r\n";
  }
  d += "</INSTALL>\r\n<REGISTRY>\r\n";
  for (int i = 0; i < 2000; ++i)
    d += "SETKEYVALUE: HKEY_CURRENT_USER\\Software\\Shelvix\\K" + std::to_string(i) + " <VALUE> V" + std::to_string(i) +
         " <TO> <PROGRAMFOLDER>\\x" + std::to_string(i) + " <TYPE> STRING\r\n";
  d += "</REGISTRY>\r\n<LINKS>\r\n";
  for (int i = 0; i < 1000; ++i)
    d += "<PROGRAMFOLDER>\\app" + std::to_string(i) + ".exe <LOCATION> <&H17>\\Shelvix <NAME> App " +
         std::to_string(i) + " <ICON> <PROGRAMFOLDER>\\app.ico,1 <WINDOWSTATE> MAX\r\n";
  d += "</LINKS>\r\n";
  return d;
}

// The package of the install workload: QMXset.dat with one recursive line and its
// tree of files, written into the machine's setup folder.
void writeInstallPackage(platform::sim::SimPlatform& sim) {
  const std::string files(10 * 1024, 'x');
  sim.createFolder("C:\\Pkg");
  sim.createFolder("C:\\Pkg\\tree");
  for (int folder = 0; folder < 100; ++folder) {
    const std::string dir = "C:\\Pkg\\tree\\d" + std::to_string(folder);
    sim.createFolder(dir);
    for (int file = 0; file < 100; ++file) sim.writeFile(dir + "\\f" + std::to_string(file) + ".dat", files);
  }
  sim.writeFile("C:\\Pkg\\QMXset.dat",
                "<PROGRAMINFO>\r\nNAME:Bench\r\nVERSION:1.0\r\nTYPE:APPLICATION\r\nUNINSTALLSUPPORT:0\r\n"
                "INITIALFOLDER:Bench\r\n</PROGRAMINFO>\r\n<INSTALL>\r\n"
                "tree\\*.* <RECURSIVE> <TO> <PROGRAMFOLDER>\\tree\r\n</INSTALL>\r\n");
}

class SilentNotices final : public UserNotices {
 public:
  void show(const Notice&) override {}
};

// One install of the package into a fresh machine; the milliseconds it took, or a
// negative value when it did not install. `logBytes` receives the log's size.
double installOnce(const std::filesystem::path& root, std::uintmax_t& logBytes, double& cpuMs) {
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  platform::sim::SimPlatform sim(platform::sim::SimMachine::windows7x64(), root);
  writeInstallPackage(sim);
  SilentNotices notices;
  HeadlessInstall request;
  request.definitionFile = "C:\\Pkg\\QMXset.dat";
  request.switches = "/NOREMOVELOGFILE";
  const auto t0 = std::chrono::steady_clock::now();
  const std::clock_t c0 = std::clock();
  const HeadlessResult result = installHeadless(sim, request, notices);
  const std::clock_t c1 = std::clock();
  const auto t1 = std::chrono::steady_clock::now();
  cpuMs = 1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC;
  if (result.code != ExitCode::Success) return -1;
  // The log lies in the setup folder when that is writable, else in the program folder.
  for (const std::string& folder : {std::string("C:\\Pkg"), result.programFolder})
    if (const auto log = sim.readFile(folder + "\\Install Log-Bench.txt")) logBytes = log->size();
  if (!sim.fileExists(result.programFolder + "\\tree\\d99\\f99.dat")) return -1;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const auto root = std::filesystem::temp_directory_path() / ("setup-bench-" + std::to_string(std::random_device{}()));
  int status = 0;
  {
    platform::sim::SimPlatform sim(platform::sim::SimMachine::windows7x64(), root);
    const std::string text = bigDefinition();
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
      RecordedNotices notices;
      DefinitionRunInput in;
      in.platform = &sim;
      in.notices = &notices;
      in.setupFolder = "C:\\Setup";
      in.bytes = text;
      const auto t0 = std::chrono::steady_clock::now();
      const DefinitionRun run = runDefinitionReadings(in);
      const auto t1 = std::chrono::steady_clock::now();
      best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
      if (run.ended || run.lists.install.size() != 10001 || run.lists.setValues.size() != 2000 ||
          run.lists.links.size() != 1000) {
        std::fprintf(stderr, "setup-bench: the definition file was not read as expected\n");
        status = 1;
        break;
      }
    }
    std::printf("definition_read_lines\t%zu\tlines\n", static_cast<std::size_t>(13000));
    std::printf("definition_read_best\t%.2f\tms\n", best);
  }
  if (status == 0) {
    double best = 1e9;
    double bestCpu = 1e9;
    std::uintmax_t logBytes = 0;
    for (int r = 0; r < std::min(runs, 3); ++r) {
      double cpuMs = 0;
      const double ms = installOnce(root / "install", logBytes, cpuMs);
      if (ms < 0) {
        std::fprintf(stderr, "setup-bench: the 10,000-file package did not install\n");
        status = 1;
        break;
      }
      best = std::min(best, ms);
      bestCpu = std::min(bestCpu, cpuMs);
    }
    if (status == 0) {
      std::printf("install_files\t%d\tfiles\n", 10000);
      std::printf("install_best\t%.1f\tms\n", best);
      std::printf("install_best_cpu\t%.1f\tms\n", bestCpu);
      std::printf("install_log_size\t%ju\tbytes\n", logBytes);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return status;
}
