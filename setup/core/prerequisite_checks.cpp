// The start-up checks and the free-space check. English has its own sentences for
// the refusals; the other languages build theirs from strings 65 to 67.
#include "setup/core/prerequisite_checks.h"

#include "setup/core/locked_files.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// True when versionCompare gives 0 for the pair; each caller here reads that as the first version
// falling short of the second.
bool older(const std::string& a, const std::string& b) {
  return versionCompare(a, b, nullptr) == 0;
}

// Case-insensitive because the text is upper-cased; `what` must already be upper case.
bool contains(const std::string& text, const char* what) {
  return upperAnsi(text).find(what) != std::string::npos;
}

}  // namespace

char dotNetOfferMode(const SetupSettings& s, const platform::WindowsVersion& w, const DotNetFound& found,
                     const std::string& ieVersion, bool nonAdministratorInstall) {
  // Starts from the first character of DOTNETDOWNLOAD:, or '1' when it is empty; the steps below
  // only ever force '0' or '2'.
  char mode = s.dotNetDownload.empty() ? '1' : s.dotNetDownload[0];
  const bool nt = w.platformId == 2;
  const auto is = [&w](int major, int minor) { return w.major == major && w.minor == minor; };
  if ((is(4, 0) && !nt) || (is(4, 3) && !nt)) mode = '0';
  // 3.0 gets no offer below 5.1, on 5.1 without a service pack or with service pack 1, or on 5.2
  // without one; 5.1 with "Service Pack 2" keeps the mode.
  if (s.dotNetVersion == "3.0" && (w.major < 5 || is(5, 0) || (is(5, 1) && !contains(w.servicePack, "SERVICE PACK")) ||
                                   (is(5, 1) && contains(w.servicePack, "SERVICE PACK 1")) ||
                                   (is(5, 2) && !contains(w.servicePack, "SERVICE PACK"))))
    mode = '0';
  if (s.dotNetVersion == "3.5" && (w.major < 5 || is(5, 0))) mode = '0';
  // A '0' is never raised; otherwise a detected 1.8 or 1.9, an Internet Explorer below 5.01, or a
  // non-administrator install forces '2'.
  if (mode != '0' && (found.version == "1.8" || found.version == "1.9" || older(ieVersion, "5.01"))) mode = '2';
  if (mode != '0' && nonAdministratorInstall) mode = '2';
  return mode;
}

PrerequisiteResult runPrerequisiteChecks(const PrerequisiteInput& in) {
  platform::Platform& p = *in.platform;
  const SetupSettings& s = *in.settings;
  const LanguageText english;
  const LanguageText& text = in.text ? *in.text : english;
  const bool inEnglish = text.isEnglish();
  PrerequisiteResult r;

  // Every measure first.
  const auto view = prerequisiteRegistryView(p, s.installAs64Bit);
  r.dotNet = detectDotNet(p, s.installAs64Bit, s.dotNetVersion);
  const std::string ie = detectInternetExplorer(p, view);
  const std::string flash = detectFlash(p, in.systemFolder);
  r.windowsInstallerVersion = detectWindowsInstaller(p, in.systemFolder);

  bool dotNetMissing = false;
  if (!s.dotNetVersion.empty()) {
    if (r.dotNet.version.empty())
      dotNetMissing = true;
    else if (s.dotNetExactMatch)
      dotNetMissing = !r.dotNet.exactMatch;
    else
      dotNetMissing = older(r.dotNet.version, s.dotNetVersion);
  }
  const bool ieMissing = !s.ieVersion.empty() && (ie.empty() || older(ie, s.ieVersion));
  bool flashMissing = false;
  if (!s.flashOcxVersion.empty())
    flashMissing = flash.empty() || flash == "-1" || flash == "-2" || older(flash, s.flashOcxVersion);
  else if (s.flashExist)
    flashMissing = flash.empty() || flash == "-2";
  const SizeTest memory = s.ram.empty() ? SizeTest{} : memoryTest(p, s.ram, false);
  const ProcessorTest cpu = s.cpu.empty() ? ProcessorTest{} : processorSpeedTest(p, s.cpu, view);
  const auto screen = p.systemMeasures();
  int depth = p.colourDepth();
  // A depth below 2 becomes -1, and the depth test needs a positive depth, so an unknown depth
  // never refuses.
  if (depth < 2) depth = -1;
  const int w = s.videoResWidth, h = s.videoResHeight;
  // A required width above 0 turns the screen test on and the height is checked with it: 800x600
  // required on a 1024x576 screen fails.
  const bool screenMissing = w > 0 && (screen.screenWidth < w || screen.screenHeight < h);
  const bool depthMissing = s.videoBit > 0 && depth > 0 && depth < s.videoBit;

  // With /DIAG, in any case and as the whole command line, the measures come back without any
  // refusal or offer.
  if (upperAnsi(in.switches) == "/DIAG") return r;

  // Shows the refusal, marks the end of setup and returns a copy of the result so far.
  const auto refuse = [&](std::string shown, std::string report) {
    in.notices->show({NoticeStyle::NoticeDialog, "", std::move(shown), std::move(report), true});
    r.endsSetup = true;
    return r;
  };
  // String 66 opens every non-English refusal; the requirement text follows it.
  const std::string required66 = text.text(66) + " ";

  if (dotNetMissing) {
    RequirementRequest request;
    request.program = ".NET Framework " + s.dotNetVersion;
    request.mode = dotNetOfferMode(s, p.windowsVersion(), r.dotNet, ie, in.nonAdministratorInstall);
    request.dotNetRequired = s.dotNetVersion;
    request.dotNetExactMatch = s.dotNetExactMatch;
    request.installAs64Bit = s.installAs64Bit;
    request.windowsInstallerVersion = r.windowsInstallerVersion;
    // Mode '0' means no offer at all, so setup ends with a refusal instead of the window.
    if (request.mode == '0')
      return refuse(".NET Framework " + s.dotNetVersion + " " + text.text(65),
                    ".NET Framework " + s.dotNetVersion + " is required but has not been installed on this system.");
    // A false answer from the window ends setup; the later checks do not run.
    if (!in.window->show(request)) {
      r.endsSetup = true;
      return r;
    }
  }
  // Refusals come in a fixed order, so only the first shortfall is reported.
  if (ieMissing)
    return refuse("Internet Explorer " + s.ieVersion + " " + text.text(65),
                  "Internet Explorer " + s.ieVersion + " or above is required.");
  if (flashMissing) {
    RequirementRequest request;
    request.program = "FLASH";
    request.mode = '2';
    request.flashOcxVersion = s.flashOcxVersion;
    if (!in.window->show(request)) {
      r.endsSetup = true;
      return r;
    }
  }
  // Only a definite No refuses; an undecided memory reading passes, and the CPU test below works
  // the same way.
  if (memory.result == Enough::No) {
    const std::string has = "B of memory (RAM). Your computer only has " + memory.total + "B of memory.";
    return refuse(inEnglish ? "Error: To install this program, your computer must have " + s.ram + has
                            : required66 + s.ram + "B RAM (memory).",
                  "Not enough memory (RAM). Your computer must have " + s.ram + has);
  }
  if (cpu.result == Enough::No) {
    const std::string speeds =
        " must be at least " + cpu.required + ". Your computer's CPU speed is " + cpu.current + ".";
    return refuse(inEnglish ? "Error: To install this program, your computer's CPU speed" + speeds
                            : required66 + cpu.required + " CPU.",
                  "Not enough CPU speed. Your computer's CPU speed" + speeds);
  }
  const std::string wxh = std::to_string(w) + "x" + std::to_string(h);
  if (screenMissing) {
    const std::string sizes = "a display resolution of at least " + wxh + ". Your computer's display resolution is " +
                              std::to_string(screen.screenWidth) + "x" + std::to_string(screen.screenHeight) + ".";
    return refuse(inEnglish ? "Error: To install this program, your computer must have " + sizes
                            : required66 + wxh + " " + text.text(67),
                  "Display resolution inadequate. Your computer must have " + sizes);
  }
  if (depthMissing) {
    const std::string bits = "a display resolution with at least " + std::to_string(s.videoBit) +
                             " bits. Your computer's display resolution only has " + std::to_string(depth) + " bits.";
    // The non-English depth text reuses the WxH text, so it reads as width, height and bits.
    return refuse(inEnglish ? "Error: To install this program, your computer must have " + bits
                            : required66 + wxh + "x" + std::to_string(s.videoBit) + " " + text.text(67),
                  "Display color depth inadequate. Your computer must have " + bits);
  }
  return r;
}

DriveSpaceCheck programDriveSpaceCheck(platform::Platform& p, const SetupSettings& s, const LanguageText& text,
                                       UserNotices& notices, const std::string& programPath) {
  DriveSpaceCheck c;
  // No HD: requirement or no install folder yet: the check passes without measuring.
  if (s.hd.empty() || programPath.empty()) return c;
  // The drive is the first character of programPath, so the path must start with a drive letter.
  const SizeTest t = freeSpaceTest(p, programPath[0], s.hd);
  if (t.result != Enough::No) return c;
  c.passed = false;
  // Only the normal run mode lets the user pick another folder; every other mode ends setup.
  c.endsSetup = s.runMode != RunMode::Normal;
  const std::string shown =
      text.isEnglish()
          ? "Error: The drive you selected does not have enough disk space to install this program. This program "
            "requires " +
                s.hd + "B of space.  The drive you selected has " + t.free +
                "B of space. Please select a different drive."
          : text.text(66) + " " + s.hd + "B HD disk space.";
  notices.show({NoticeStyle::NoticeDialog, "", shown,
                "Not enough disk space to install. " + s.hd +
                    "B of space is required, but your default drive only has " + t.free + "B of space.",
                c.endsSetup});
  return c;
}

}  // namespace shelvix::setup
