// The measures of the diagnostic log block, taken as the prerequisite checks take
// them (sizes with the locale's separator, memory total rounded to module sizes).
#include "setup/core/install_log.h"
#include "setup/core/prerequisite_measures.h"
#include "setup/core/size_text.h"

namespace shelvix::setup {

// Copies the readings of the prerequisite tests into `f` and sets `softwareMeasured`; the registry
// view used for the processor and browser checks follows `installAs64Bit`.
void measureDiagnostics(platform::Platform& p, const SetupSettings& s, const std::string& systemFolder,
                        LogHeaderFacts& f) {
  const auto screen = p.systemMeasures();
  f.screenWidth = screen.screenWidth;
  f.screenHeight = screen.screenHeight;
  const int depth = p.colourDepth();
  // A colour depth below 2 is reported as -1.
  f.videoBitDepth = depth < 2 ? -1 : depth;
  const auto view = prerequisiteRegistryView(p, s.installAs64Bit);
  f.cpuSpeed = processorSpeedTest(p, "", view).current;
  // Disk figures are taken only when a proposed drive is known, using its first character as the
  // drive; otherwise they stay as `f` had them.
  if (!f.proposedDrive.empty()) {
    const auto disk = freeSpaceTest(p, f.proposedDrive[0], "");
    f.diskTotal = disk.total;
    f.diskFree = disk.free;
  }
  const auto memory = memoryTest(p, "", false);
  f.memoryTotal = memory.total;
  f.memoryFree = memory.free;
  f.softwareMeasured = true;
  f.dotNetVersion = detectDotNet(p, s.installAs64Bit, s.dotNetVersion).version;
  f.ieVersion = detectInternetExplorer(p, view);
  f.flashVersion = detectFlash(p, systemFolder);
  f.windowsInstallerVersion = detectWindowsInstaller(p, systemFolder);
  const auto presence = [&p](const std::string& path) {
    // A file that exists and reports size 23312 gives "True/23312"; a missing file, or one whose
    // size cannot be read, gives "False/0".
    const auto size = p.fileExists(path) ? p.fileSize(path) : std::nullopt;
    return size ? "True/" + std::to_string(*size) : std::string("False/0");
  };
  f.gif89InSystem = presence(systemFolder + "\\GIF89.DLL");
  f.psapiInSystem = presence(systemFolder + "\\psapi.dll");
  f.psapiInSource = presence(f.setupFolder + "\\psapi.dll");
}

}  // namespace shelvix::setup
