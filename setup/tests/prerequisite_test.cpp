// The prerequisite measures and checks on the simulated machine: size texts, the
// disk, memory and processor rules, the software probes, the refusals and offers,
// the missing-requirement window's texts and actions, and the diagnostic block.
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/core/download_settings.h"
#include "setup/core/install_log.h"
#include "setup/core/prerequisite_checks.h"
#include "setup/core/size_text.h"
#include "setup/tests/definition_fixture.h"
#include "storage/platform/code_page.h"

namespace shelvix::setup {
namespace {

using platform::RegistryValue;
using testing::SimMachineTest;
// Binary units: K is 1024 bytes, M 1048576 and G 1073741824, so 1536 bytes is 1.5K.
constexpr std::uint64_t K = 1024, M = K * K, G = M * K;

TEST(SizeText, UnitsCutsSeparatorsAndModules) {
  struct Case {
    std::uint64_t bytes;
    SizeKind kind;
    char sep;
    const char* text;
  };
  // Disk cuts to two decimals, so 1.9999G gives 1.99G. MemoryTotal moves values just short of a
  // round size up to it (255.6M to 256M, 1022.5M to 1G, 3.995G to 4G) but cuts others (253.9M
  // gives 253M, 3.48G stays).
  const Case cases[] = {
      {0, SizeKind::Disk, '.', "0B"},
      {1023, SizeKind::Disk, '.', "1023B"},
      {1024, SizeKind::Disk, '.', "1K"},
      {1536, SizeKind::Disk, '.', "1.5K"},
      {static_cast<std::uint64_t>(74.529 * G), SizeKind::Disk, '.', "74.52G"},  // cut, not rounded
      {static_cast<std::uint64_t>(74.529 * G), SizeKind::Disk, ',', "74,52G"},
      {static_cast<std::uint64_t>(1.2 * G), SizeKind::Disk, '.', "1.2G"},
      {500 * M, SizeKind::Disk, '.', "500M"},
      {static_cast<std::uint64_t>(900.75 * M), SizeKind::Disk, '.', "900.75M"},
      {static_cast<std::uint64_t>(900.75 * M), SizeKind::Memory, '.', "900M"},  // memory: whole in M
      {static_cast<std::uint64_t>(255.6 * M), SizeKind::MemoryTotal, '.', "256M"},
      {static_cast<std::uint64_t>(253.9 * M), SizeKind::MemoryTotal, '.', "253M"},
      {static_cast<std::uint64_t>(1022.5 * M), SizeKind::MemoryTotal, '.', "1G"},
      {static_cast<std::uint64_t>(1.995 * G), SizeKind::MemoryTotal, ',', "2G"},
      {static_cast<std::uint64_t>(3.48 * G), SizeKind::MemoryTotal, '.', "3.48G"},
      {static_cast<std::uint64_t>(3.995 * G), SizeKind::MemoryTotal, '.', "4G"},
      {static_cast<std::uint64_t>(1.9999 * G), SizeKind::Disk, '.', "1.99G"},
      {static_cast<std::uint64_t>(1.999999 * G), SizeKind::Disk, '.', "2G"},  // four decimals first
  };
  // Streaming the byte count names the failing case.
  for (const auto& c : cases) EXPECT_EQ(sizeText(c.bytes, c.kind, c.sep), c.text) << c.bytes;
  // numberBefore reads the number ahead of the unit letter, skipping a leading blank and taking a
  // decimal point, as 1.5 shows.
  EXPECT_DOUBLE_EQ(numberBefore(" 1.5G", 'G'), 1.5);
  EXPECT_DOUBLE_EQ(numberBefore("1,5G", 'G'), 1.0);  // a comma locale: only the whole part
  EXPECT_DOUBLE_EQ(numberBefore("500M", 'M'), 500.0);
}

// Each test copies this Windows 7 x64 base machine, changes what the case needs and hands it to
// useMachine, after which sim_ answers for it.
class PrerequisiteTest : public SimMachineTest {
 protected:
  platform::sim::SimMachine machine() { return platform::sim::SimMachine::windows7x64(); }
};

TEST_F(PrerequisiteTest, FreeSpaceRules) {
  struct Case {
    std::uint64_t free;
    const char* requirement;
    Enough result;
  };
  // The requirement is compared in the unit of the free space: 1500M counts as 1.5 against 1.5G or
  // 1.6G free, 2G against 900M free fails, a requirement in K against 2G free passes, and free
  // space in K fails against 1M.
  const Case cases[] = {
      {static_cast<std::uint64_t>(1.2 * G), "500M", Enough::Yes},  // below 1000 M against G free
      {static_cast<std::uint64_t>(1.5 * G), "1500M", Enough::No},  // 1.5 is not below 1.5
      {static_cast<std::uint64_t>(1.6 * G), "1500M", Enough::Yes},
      {900 * M, "2G", Enough::No},  // M free against G required
      {900 * M, "800M", Enough::Yes},
      {800 * M, "800M", Enough::No},  // disks need more than asked
      {3 * G, "2G", Enough::Yes},
      {500 * K, "1M", Enough::No},   // free in K
      {2 * G, "900K", Enough::Yes},  // required in K
      {0, "1M", Enough::Undecided},  // 0B free
      {2 * G, "12", Enough::No},     // no unit
  };
  for (const auto& c : cases) {
    // A new machine per case, so one case's free space never carries into the next.
    auto m = machine();
    m.freeDiskBytes = c.free;
    useMachine(m);
    EXPECT_EQ(freeSpaceTest(*sim_, 'C', c.requirement).result, c.result) << c.free << " " << c.requirement;
  }
  // A drive letter the machine lacks is Undecided with no free text.
  const auto t = freeSpaceTest(*sim_, 'Q', "1M");  // no such drive
  EXPECT_EQ(t.result, Enough::Undecided);
  EXPECT_EQ(t.free, "");
}

TEST_F(PrerequisiteTest, MemoryRules) {
  struct Case {
    std::uint64_t total, available;
    const char* requirement;
    bool availableMemory;
    Enough result;
  };
  // 255.6M total is taken as 256M, so 256M passes and 257M fails. With availableMemory set, the
  // 100M available is compared instead and 200M fails; with it unset, 4G total passes 1500M
  // whatever is available.
  const Case cases[] = {
      {static_cast<std::uint64_t>(255.6 * M), 100 * M, "256M", false, Enough::Yes},  // rounded, equality enough
      {static_cast<std::uint64_t>(255.6 * M), 100 * M, "257M", false, Enough::No},
      {2 * G, 100 * M, "2G", false, Enough::Yes},
      {2 * G, 100 * M, "200M", true, Enough::No},
      {2 * G, 500 * K, "200M", true, Enough::Undecided},  // K: undecided for memory
      {4 * G, 3 * G, "1500M", false, Enough::Yes},
  };
  for (const auto& c : cases) {
    auto m = machine();
    m.measures.physicalMemory = c.total;
    m.availableMemory = c.available;
    useMachine(m);
    EXPECT_EQ(memoryTest(*sim_, c.requirement, c.availableMemory).result, c.result) << c.requirement;
  }
  auto m = machine();
  // Memory that cannot be measured gives Undecided, not a refusal.
  m.memoryKnown = false;
  useMachine(m);
  EXPECT_EQ(memoryTest(*sim_, "1M", false).result, Enough::Undecided);
}

TEST_F(PrerequisiteTest, ProcessorRules) {
  // Ends in a backslash so each processor's index can be appended.
  const std::string key = "HKEY_LOCAL_MACHINE\\Hardware\\Description\\System\\CentralProcessor\\";
  struct Case {
    std::vector<std::string> mhz;  // per processor; "" = not there
    const char* requirement;
    Enough result;
    int speed;
    const char* required;
  };
  // Four processors at 500 add up to 2000, which meets 2G; 800 against 800M passes on equality;
  // with no processor keys the speed is -1. required restates the requirement with "Ghz" or "Mhz".
  const Case cases[] = {
      {{"1000", "1000"}, "1.5G", Enough::Yes, 2000, "1.5 Ghz"},  // two processors add up
      {{"1000"}, "1.5G", Enough::No, 1000, "1.5 Ghz"},
      {{"0x3E8"}, "800M", Enough::Yes, 1000, "800 Mhz"},  // hexadecimal text
      {{"700"}, "800M", Enough::No, 700, "800 Mhz"},
      {{"800"}, "800M", Enough::Yes, 800, "800 Mhz"},
      {{"500", "500", "500", "500"}, "2G", Enough::Yes, 2000, "2 Ghz"},
      {{}, "800M", Enough::Undecided, -1, "800 Mhz"},  // unknown speed passes
  };
  for (const auto& c : cases) {
    auto m = machine();
    // One key per processor, numbered from 0.
    for (std::size_t i = 0; i < c.mhz.size(); ++i)
      m.registry.push_back({key + std::to_string(i), "~MHz", RegistryValue::string(c.mhz[i])});
    useMachine(m);
    const auto t = processorSpeedTest(*sim_, c.requirement, platform::RegistryView::Default);
    EXPECT_EQ(t.result, c.result) << c.requirement;
    EXPECT_EQ(t.megahertz, c.speed);
    EXPECT_EQ(t.required, c.required);
  }
}

TEST_F(PrerequisiteTest, SoftwareProbes) {
  const std::string policy = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\policy\\v2.0";
  const std::string ndp35 = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v3.5";
  auto m = machine();
  m.wow64 = false;
  // A v2.0 policy value and the NDP v3.5 Install flag make 2.0 and 3.5 found; version is the
  // highest, and exactMatch holds because the asked 2.0 is among them.
  m.registry.push_back({policy, "50727", RegistryValue::string("50727-50727")});
  m.registry.push_back({ndp35, "Install", RegistryValue::dword(1)});
  m.registry.push_back(
      {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer", "Version", RegistryValue::string("8.0.7601.1")});
  useMachine(m);
  auto found = detectDotNet(*sim_, false, "2.0");
  EXPECT_EQ(found.version, "3.5");
  EXPECT_EQ(found.list, (std::vector<std::string>{"2.0", "3.5"}));
  EXPECT_TRUE(found.exactMatch);
  // Only the first two parts of the Internet Explorer version are kept.
  EXPECT_EQ(detectInternetExplorer(*sim_, platform::RegistryView::Default), "8.0");
  // Nothing registered and no files: both probes give an empty text.
  EXPECT_EQ(detectFlash(*sim_, "C:\\Windows\\System32"), "");
  EXPECT_EQ(detectWindowsInstaller(*sim_, "C:\\Windows\\System32"), "");

  // A v3.1 key as well: it is probed after 3.5 and wins. The 6.x keys under the setup branch count too.
  m.registryKeys.push_back("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\v3.1");
  m.registry.push_back({"HKEY_CLASSES_ROOT\\CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}", "",
                        RegistryValue::string("Shockwave Flash Object")});
  // With the Internet Explorer version given as empty text, the probe reports "" rather than a
  // number.
  m.registry.push_back(
      {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer", "Version", RegistryValue::string("")});
  useMachine(m);
  // Asked for 3.0, exactMatch is false because 3.0 itself was not found.
  found = detectDotNet(*sim_, false, "3.0");
  EXPECT_EQ(found.version, "3.1");
  EXPECT_FALSE(found.exactMatch);
  EXPECT_EQ(detectFlash(*sim_, "C:\\Windows\\System32"), "-1");  // registered, no file
  EXPECT_EQ(detectInternetExplorer(*sim_, platform::RegistryView::Default), "");

  // Files: a Flash control and msi.dll with and without versions.
  ASSERT_TRUE(sim_->createFolder("C:\\Windows\\System32\\Macromed"));
  ASSERT_TRUE(sim_->createFolder("C:\\Windows\\System32\\Macromed\\Flash"));
  ASSERT_TRUE(sim_->writeFile("C:\\Windows\\System32\\Macromed\\Flash\\Flash10a.ocx", "x"));
  EXPECT_EQ(detectFlash(*sim_, "C:\\Windows\\System32"), "-2");
  platform::VersionInfo v;
  v.fileVersion[0] = 10;
  sim_->setVersionInfo("C:\\Windows\\System32\\Macromed\\Flash\\Flash10a.ocx", v);
  // With version information, its major number is reported, here 10.
  EXPECT_EQ(detectFlash(*sim_, "C:\\Windows\\System32"), "10");
  ASSERT_TRUE(sim_->writeFile("C:\\Windows\\System32\\msi.dll", "x"));
  // msi.dll without version information gives "-1", unlike Flash's "-2" for the same state.
  EXPECT_EQ(detectWindowsInstaller(*sim_, "C:\\Windows\\System32"), "-1");
  // v is reused, so fileVersion[0] goes from 10 to 4; the installer probe reports the first two
  // parts, "4.5".
  v.fileVersion[0] = 4;
  v.fileVersion[1] = 5;
  sim_->setVersionInfo("C:\\Windows\\System32\\msi.dll", v);
  EXPECT_EQ(detectWindowsInstaller(*sim_, "C:\\Windows\\System32"), "4.5");
}

// Records the missing-requirement windows asked for; answers as told.
class RecordedWindow final : public RequirementWindow {
 public:
  // The value every show call returns to the checks.
  bool answer = true;
  std::vector<RequirementRequest> shown;
  bool show(const RequirementRequest& r) override {
    shown.push_back(r);
    return answer;
  }
};

TEST_F(PrerequisiteTest, RefusalsAndOffers) {
  struct Case {
    const char* what;
    // Edits the settings and the base machine before the machine is handed to useMachine.
    std::function<void(SetupSettings&, platform::sim::SimMachine&)> set;
    int language;
    std::string notice;  // empty: none
    std::string report;
    std::string offered;  // the program offered in the window, empty: none
    char mode;
  };
  // Language 100 gives the English texts and 200 the French; an empty report is left unchecked.
  // The base screen is 1024x768, as the screen case's text shows, and a colour depth of 0 passes.
  // .NET is offered as '2' unless a download setting, 32-bit Windows and Internet Explorer 8 make
  // it '3'; Windows 2000 asked for 3.5 is refused outright.
  const Case cases[] = {
      {"nothing required", [](SetupSettings&, platform::sim::SimMachine&) {}, 100, "", "", "", 0},
      {"memory, English",
       [](SetupSettings& s, platform::sim::SimMachine& m) {
         s.ram = "512M";
         m.measures.physicalMemory = 256 * M;
       },
       100,
       "Error: To install this program, your computer must have 512MB of memory (RAM). Your computer only has 256MB "
       "of memory.",
       "Not enough memory (RAM). Your computer must have 512MB of memory (RAM). Your computer only has 256MB of "
       "memory.",
       "", 0},
      {"memory, French",
       [](SetupSettings& s, platform::sim::SimMachine& m) {
         s.ram = "512M";
         m.measures.physicalMemory = 256 * M;
       },
       200, "Erreur\xA0: pour installer ce programme, votre ordinateur doit disposer de\xA0: 512MB RAM (memory).", "",
       "", 0},
      {"screen",
       [](SetupSettings& s, platform::sim::SimMachine&) {
         s.videoResWidth = 1280;
         s.videoResHeight = 1024;
       },
       100,
       "Error: To install this program, your computer must have a display resolution of at least 1280x1024. Your "
       "computer's display resolution is 1024x768.",
       "", "", 0},
      {"colour depth",
       [](SetupSettings& s, platform::sim::SimMachine& m) {
         s.videoBit = 32;
         m.colourDepth = 16;
       },
       100,
       "Error: To install this program, your computer must have a display resolution with at least 32 bits. Your "
       "computer's display resolution only has 16 bits.",
       "", "", 0},
      {"unknown colour depth passes",
       [](SetupSettings& s, platform::sim::SimMachine& m) {
         s.videoBit = 32;
         m.colourDepth = 0;
       },
       100, "", "", "", 0},
      {"Internet Explorer", [](SetupSettings& s, platform::sim::SimMachine&) { s.ieVersion = "7.0"; }, 100,
       "Internet Explorer 7.0 or above is required to install this program. Your computer does not meet this "
       "requirement, therefore installation cannot continue.",
       "Internet Explorer 7.0 or above is required.", "", 0},
      {".NET offered, only as the web page without Internet Explorer 5.01",
       [](SetupSettings& s, platform::sim::SimMachine&) { s.dotNetVersion = "2.0"; }, 100, "", "", ".NET Framework 2.0",
       '2'},
      {".NET offered as DOTNETDOWNLOAD: says",
       [](SetupSettings& s, platform::sim::SimMachine& m) {
         s.dotNetVersion = "2.0";
         s.dotNetDownload = "3";
         m.wow64 = false;  // 32-bit Windows: the downloader is offered
         m.registry.push_back({"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer", "Version",
                               RegistryValue::string("8.0.7601.17514")});
       },
       100, "", "", ".NET Framework 2.0", '3'},
      {".NET not offered on Windows 2000 for 3.5",
       [](SetupSettings& s, platform::sim::SimMachine& m) {
         s.dotNetVersion = "3.5";
         m.version.major = 5;
         m.version.minor = 0;
       },
       100,
       ".NET Framework 3.5 or above is required to install this program. Your computer does not meet this "
       "requirement, therefore installation cannot continue.",
       ".NET Framework 3.5 is required but has not been installed on this system.", "", 0},
      {"Flash offered as the web page", [](SetupSettings& s, platform::sim::SimMachine&) { s.flashExist = true; }, 100,
       "", "", "FLASH", '2'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh settings, machine, notices and window per case, so no notice or offer carries over.
    SetupSettings s;
    auto m = machine();
    c.set(s, m);
    useMachine(m);
    RecordedNotices notices;
    RecordedWindow window;
    const LanguageText text(*sim_, c.language);
    PrerequisiteInput in{sim_.get(), &s, &text, &notices, &window, "", "C:\\Windows\\System32", false};
    const auto r = runPrerequisiteChecks(in);
    // Setup ends exactly when a refusal notice is expected, and that notice is marked as ending
    // setup.
    EXPECT_EQ(r.endsSetup, !c.notice.empty());
    ASSERT_EQ(notices.shown.size(), c.notice.empty() ? 0u : 1u);
    if (!c.notice.empty()) {
      EXPECT_EQ(notices.shown[0].text, c.notice);
      if (!c.report.empty()) {
        EXPECT_EQ(notices.shown[0].reportText, c.report);
      }
      EXPECT_TRUE(notices.shown[0].endsSetup);
    }
    // An offer shows the window once, naming the program and the mode.
    ASSERT_EQ(window.shown.size(), c.offered.empty() ? 0u : 1u);
    if (!c.offered.empty()) {
      EXPECT_EQ(window.shown[0].program, c.offered);
      EXPECT_EQ(window.shown[0].mode, c.mode);
    }
    // The diagnostic mode measures but refuses nothing.
    RecordedNotices none;
    // The same input runs again with "/diag" and with notices sent to an empty recorder.
    in.notices = &none;
    in.switches = "/diag";
    EXPECT_FALSE(runPrerequisiteChecks(in).endsSetup);
    EXPECT_TRUE(none.shown.empty());
  }
}

// dotNetOfferMode picks the offer mode from the settings, the Windows version, the .NET found, the
// Internet Explorer version and the nonAdmin flag.
TEST_F(PrerequisiteTest, DotNetOfferModes) {
  struct Case {
    const char* required;
    const char* download;
    platform::WindowsVersion windows;
    const char* detected;
    const char* ie;
    bool nonAdmin;
    char mode;
  };
  const platform::WindowsVersion xpSp3{5, 1, 2600, 2, "Service Pack 3", 3, 0, 0, 1};
  const platform::WindowsVersion xpSp1{5, 1, 2600, 2, "Service Pack 1", 1, 0, 0, 1};
  const platform::WindowsVersion w2000{5, 0, 2195, 2, "Service Pack 4", 4, 0, 0, 1};
  const platform::WindowsVersion me{4, 90, 3000, 1, "", 0, 0, 0, 1};
  const platform::WindowsVersion w95{4, 0, 950, 1, "", 0, 0, 0, 1};
  // From the table: download "3" on XP SP3 with IE 6 gives '3'; download "1" with nonAdmin gives
  // '2'; 3.0 gives '0' on XP SP1 but '3' on SP3; 3.5 on Windows 2000, Windows 95 and download "0"
  // give '0'; Windows Me with 1.9 found, and IE 5.0, give '2'.
  const Case cases[] = {
      {"2.0", "3", xpSp3, "", "6.0", false, '3'}, {"2.0", "1", xpSp3, "", "6.0", true, '2'},
      {"3.0", "3", xpSp1, "", "6.0", false, '0'}, {"3.0", "3", xpSp3, "", "6.0", false, '3'},
      {"3.5", "1", w2000, "", "6.0", false, '0'}, {"2.0", "3", w95, "", "6.0", false, '0'},
      {"2.0", "3", me, "1.9", "6.0", false, '2'}, {"2.0", "3", xpSp3, "", "5.0", false, '2'},
      {"2.0", "0", xpSp3, "", "6.0", false, '0'},
  };
  for (const auto& c : cases) {
    SetupSettings s;
    s.dotNetVersion = c.required;
    s.dotNetDownload = c.download;
    DotNetFound found;
    found.version = c.detected;
    EXPECT_EQ(dotNetOfferMode(s, c.windows, found, c.ie, c.nonAdmin), c.mode) << c.required << " " << c.download;
  }
}

TEST_F(PrerequisiteTest, MissingRequirementWindow) {
  // The downloader sits in C:\Temp\shx1, a folder each case adds to its machine; the file is
  // written only when the case says it is there.
  const std::string downloader = "C:\\Temp\\shx1\\QMXIU.exe";
  struct Case {
    const char* what;
    bool wow64;
    std::string kind;
    bool connected;
    bool downloaderThere;
    std::string program;
    char mode;
    char shownMode;
    std::string line3;
  };
  // The mode shown can differ from the one asked: on a LAN with the downloader, 1 becomes 3; on a
  // modem, 1 goes to the page but 3 still downloads; without the downloader the page is used; on
  // 64-bit Windows only 3.5 keeps the download. line3 follows the shown mode: the download time (8
  // minutes for 2.0, 15 for 3.5) or the note about the page.
  const Case cases[] = {
      {"LAN with the downloader", false, "LAN", true, true, ".NET Framework 2.0", '1', '3',
       "On average, this component takes about 8 minutes to download and install."},
      {"modem: mode 1 goes to the page", false, "Modem", true, true, ".NET Framework 2.0", '1', '2',
       "This installation program will end once the webpage opens."},
      {"modem: mode 3 downloads", false, "Modem", true, true, ".NET Framework 3.5", '3', '3',
       "On average, this component takes about 15 minutes to download and install."},
      {"no downloader", false, "LAN", true, false, ".NET Framework 3.5", '3', '2',
       "This installation program will end once the webpage opens."},
      {"64-bit: the page unless 3.5", true, "LAN", true, true, ".NET Framework 2.0", '3', '2',
       "This installation program will end once the webpage opens."},
      {"64-bit 3.5 still downloads", true, "LAN", true, true, ".NET Framework 3.5", '3', '3',
       "On average, this component takes about 15 minutes to download and install."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = machine();
    m.wow64 = c.wow64;
    m.connection = {c.connected, c.kind};
    m.folders.push_back("C:\\Temp\\shx1");
    useMachine(m);
    if (c.downloaderThere) {
      // Written after useMachine, so it lands on the machine just installed.
      ASSERT_TRUE(sim_->writeFile(downloader, "MZ"));
    }
    RequirementRequest r;
    r.program = c.program;
    r.mode = c.mode;
    const auto o = makeRequirementOffer(*sim_, LanguageText(), r, downloader);
    EXPECT_EQ(o.mode, c.shownMode);
    EXPECT_EQ(o.line1, "To install this program your computer must have the " + c.program +
                           ", which it does not currently have.");
    EXPECT_EQ(o.line3, c.line3);
    EXPECT_EQ(o.caption, "Missing Requirement");
    // addtlInfo carries "-64" only on a WOW64 machine; the web page names below take it up.
    EXPECT_EQ(o.addtlInfo, c.wow64 ? "-64" : "");
  }
  // In French the title and Cancel come from the strings; the download buttons keep theirs.
  RequirementRequest flash;
  flash.program = "FLASH";
  flash.flashOcxVersion = "9";
  const auto fr = makeRequirementOffer(*sim_, LanguageText(*sim_, 200), flash, "");
  EXPECT_EQ(fr.title, "Information");
  EXPECT_EQ(fr.cancelText, "Annuler l'installation");
  EXPECT_EQ(fr.line1, "Pour installer ce programme, votre ordinateur doit disposer de FLASH 9 OCX.");
  EXPECT_FALSE(fr.smallLines);
}

TEST_F(PrerequisiteTest, DownloaderAndWebPages) {
  RequirementOffer o;
  o.version = "3.5";
  const platform::WindowsVersion xp{5, 1, 2600, 2, "Service Pack 3", 3, 0, 0, 1};
  const platform::WindowsVersion w7{6, 1, 7601, 2, "Service Pack 1", 1, 0, 0, 1};
  const std::string list = SHELVIX_SETUP_DOWNLOAD_LIST;
  // The path is quoted because it may hold blanks. With only 2.0 found on XP, MSI31 is downloaded
  // ahead of .NET 3.5; with 3.1 found on XP, or on Windows 7, only .NET is asked for. The /DL name
  // joins the version's digits.
  EXPECT_EQ(downloaderCommand("C:\\Temp\\a b\\QMXIU.exe", o, xp, "2.0"),
            "\"C:\\Temp\\a b\\QMXIU.exe\" /URL:" + list + " /DL:MSI31 /DL:DOTNET35");
  EXPECT_EQ(downloaderCommand("C:\\T\\QMXIU.exe", o, xp, "3.1"), "\"C:\\T\\QMXIU.exe\" /URL:" + list + " /DL:DOTNET35");
  EXPECT_EQ(downloaderCommand("C:\\T\\QMXIU.exe", o, w7, ""), "\"C:\\T\\QMXIU.exe\" /URL:" + list + " /DL:DOTNET35");
  o.version = "1.1";
  EXPECT_EQ(downloaderCommand("C:\\T\\QMXIU.exe", o, xp, ""), "\"C:\\T\\QMXIU.exe\" /URL:" + list + " /DL:DOTNET11");

  // The web page opens in the program .html files open with, its path quoted; the
  // probe file is gone afterwards. 64-bit pages carry -64 from 2.0 on.
  const std::string server = SHELVIX_SETUP_DOWNLOAD_SERVER;
  auto m = machine();
  // The program .html files open with; its file is written below so it exists.
  m.htmlBrowser = "C:\\Program Files\\Web Browser\\browser.exe";
  m.folders.push_back("C:\\Program Files\\Web Browser");
  useMachine(m);
  ASSERT_TRUE(sim_->writeFile(m.htmlBrowser, "MZ"));
  o.addtlInfo = "-64";
  o.version = "2.0";
  goToDownloadPage(*sim_, o, "C:\\Program Files", sim_->tempPath());
  o.version = "1.1";
  goToDownloadPage(*sim_, o, "C:\\Program Files", sim_->tempPath());
  // Each goToDownloadPage call started the browser once.
  ASSERT_EQ(sim_->startedPrograms().size(), 2u);
  EXPECT_EQ(sim_->startedPrograms()[0], "\"" + m.htmlBrowser + "\" " + server + "reqdotnet20-64.html");
  EXPECT_EQ(sim_->startedPrograms()[1], "\"" + m.htmlBrowser + "\" " + server + "reqdotnet11.html");
  EXPECT_FALSE(sim_->fileExists(sim_->tempPath() + "qmxiurpa.html"));
}

TEST_F(PrerequisiteTest, DownloadAndInstallOutcomes) {
  // The downloader is expected in the temporary folder, where nothing has been written yet.
  const std::string downloader = sim_->tempPath() + "QMXIU.exe";
  RequirementRequest r;
  r.program = ".NET Framework 2.0";
  r.dotNetRequired = "2.0";
  RequirementOffer o;
  o.version = "2.0";
  // Not started: the downloader is not there.
  RecordedNotices notices;
  EXPECT_FALSE(downloadAndInstall(*sim_, LanguageText(), notices, r, o, downloader));
  ASSERT_EQ(notices.shown.size(), 1u);
  EXPECT_EQ(notices.shown[0].text,
            "Error: Could not run the downloader.  You must manually download and install this component.");
  // Started, but .NET is still missing.
  ASSERT_TRUE(sim_->writeFile(downloader, "MZ"));
  notices.shown.clear();
  // The downloader now exists and is started, but no .NET 2.0 is registered afterwards, so the
  // attempt fails with text 80 and ends setup.
  EXPECT_FALSE(downloadAndInstall(*sim_, LanguageText(), notices, r, o, downloader));
  ASSERT_EQ(notices.shown.size(), 1u);
  EXPECT_EQ(notices.shown[0].text, LanguageText().text(80));
  EXPECT_TRUE(notices.shown[0].endsSetup);
  // Started and .NET is there afterwards.
  const std::string policy = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\policy\\v2.0";
  // With a v2.0 policy value now in the 64-bit view, the same call finds .NET after starting the
  // downloader, returns true and shows text 79.
  ASSERT_TRUE(sim_->registryCreateKey(policy, platform::RegistryView::Bits64));
  ASSERT_TRUE(
      sim_->registrySetValue(policy, "50727", RegistryValue::string("50727-50727"), platform::RegistryView::Bits64));
  notices.shown.clear();
  EXPECT_TRUE(downloadAndInstall(*sim_, LanguageText(), notices, r, o, downloader));
  ASSERT_EQ(notices.shown.size(), 1u);
  EXPECT_EQ(notices.shown[0].text, LanguageText().text(79));
}

TEST_F(PrerequisiteTest, ProgramDriveSpaceCheck) {
  struct Case {
    const char* hd;
    RunMode mode;
    int language;
    bool passed;
    bool ends;
    std::string text;
  };
  // With 900M free: no requirement and 500M pass quietly; 2G in a normal run fails without ending
  // setup so another drive can be chosen, while a silent run in language 400 fails and ends setup.
  const Case cases[] = {
      {"", RunMode::Normal, 100, true, false, ""},
      {"500M", RunMode::Normal, 100, true, false, ""},
      {"2G", RunMode::Normal, 100, false, false,
       "Error: The drive you selected does not have enough disk space to install this program. This program requires "
       "2GB of space.  The drive you selected has 900MB of space. Please select a different drive."},
      {"2G", RunMode::Silent, 400, false, true,
       "Fehler: Zur Installation dieses Programms benötigt Ihr Computer: 2GB HD disk space."},
  };
  for (const auto& c : cases) {
    auto m = machine();
    m.freeDiskBytes = 900 * M;
    useMachine(m);
    SetupSettings s;
    s.hd = c.hd;
    s.runMode = c.mode;
    RecordedNotices notices;
    const auto r = programDriveSpaceCheck(*sim_, s, LanguageText(*sim_, c.language), notices, "C:\\Program Files\\X");
    EXPECT_EQ(r.passed, c.passed) << c.hd;
    EXPECT_EQ(r.endsSetup, c.ends) << c.hd;
    ASSERT_EQ(notices.shown.size(), c.text.empty() ? 0u : 1u);
    if (c.text.empty()) continue;
    // The sim machine writes Windows-1252; compare in UTF-8.
    EXPECT_EQ(storage::platform::CodePage::ansiToUtf8(notices.shown[0].text), c.text);
    // The report text stays English whatever the language of the notice.
    EXPECT_EQ(notices.shown[0].reportText,
              "Not enough disk space to install. 2GB of space is required, but your default drive only has 900MB of "
              "space.");
  }
}

TEST_F(PrerequisiteTest, DiagnosticBlockShowsMeasuredValues) {
  auto m = machine();
  // With the comma separator, 74.529G free appears as "74,52G"; 255.6M total appears as 256M, and
  // the 2400 DWORD as 2400 Mhz.
  m.freeDiskBytes = static_cast<std::uint64_t>(74.529 * G);
  m.diskTotalBytes = 120 * G;
  m.measures.physicalMemory = static_cast<std::uint64_t>(255.6 * M);
  m.availableMemory = 100 * M;
  m.colourDepth = 24;
  m.decimalSeparator = ',';
  m.registry.push_back(
      {"HKEY_LOCAL_MACHINE\\Hardware\\Description\\System\\CentralProcessor\\0", "~MHz", RegistryValue::dword(2400)});
  m.registry.push_back(
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\policy\\v2.0", "40607", RegistryValue::string("x")});
  useMachine(m);
  LogHeaderFacts f;
  f.diagnostic = true;
  f.switches = "/DIAG";
  f.proposedDrive = "C";
  // measureDiagnostics fills f from the machine, and logHeaderLines turns it into text; each
  // expected line is looked up on its own, so their order does not matter.
  measureDiagnostics(*sim_, SetupSettings{}, "C:\\Windows\\System32", f);
  const auto lines = logHeaderLines(f);
  for (const char* expected :
       {"Video resolution: 1024x768", "Video bit depth: 24", "CPU speed: 2400 Mhz", "Disk space total (C): 120G",
        "Disk space free (C): 74,52G", "Physical memory total: 256M", "Physical memory free: 100M",
        ".NET VERSION detected: 2.0 beta 1", "IE VERSION detected: Not installed",
        "FLASH VERSION detected: Not installed", "Windows Installer version detected: Not installed"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

}  // namespace
}  // namespace shelvix::setup
