// setup-bench: how long the setup takes to read a large definition file: 10,000
// install lines, 2,000 registry statements and 1,000 links, through loading, both
// readings and the placeholder line pass, on the simulated machine. Prints
// "name<TAB>value<TAB>unit" lines; the best of several runs counts (goal: < 50 ms).
//   setup-bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "setup/core/definition_session.h"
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
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return status;
}
