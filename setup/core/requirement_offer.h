// The missing-requirement window: what it shows for a missing .NET Framework or
// Flash control in each offer mode, and what its two buttons do. The window itself
// belongs to the interface; it renders a RequirementOffer and calls these actions.
//
// Offer modes: '0' not offered (a refusal), '1' automatic download on a LAN when the
// downloader is there else the web page, '2' the web page only, '3' automatic
// download when the downloader is there and the computer is connected.
#pragma once

#include <optional>
#include <string>

#include "setup/core/language_text.h"
#include "setup/core/notices.h"
#include "setup/core/prerequisite_measures.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct RequirementRequest {
  std::string program;  // ".NET Framework 2.0" or "FLASH"
  char mode = '2';
  std::string flashOcxVersion;  // FLASHOCXVERSION: (Flash only)
  std::string dotNetRequired;   // DOTNETVERSION:
  bool dotNetExactMatch = false;
  bool installAs64Bit = false;
  std::string windowsInstallerVersion;
};

struct RequirementOffer {
  char mode = '2';  // after the window's own rules: '2' web page, '3' download
  std::string caption;
  std::string title;  // the label above the lines
  std::string line1, line2, line3;
  bool smallLines = false;  // lines 2 and 3 in 10-point type (English Flash page)
  std::string cancelText;
  std::string addtlInfo;  // "-64" on 64-bit Windows
  bool flash = false;
  std::string version;  // v: the required .NET version (its last three characters)
};

// `downloader` is the path of the downloader program, empty when none was prepared.
RequirementOffer makeRequirementOffer(platform::Platform& p, const LanguageText& text, const RequirementRequest& r,
                                      const std::string& downloader);

// The downloader's command line for a .NET requirement: its quoted path, the list
// address and the items (Windows Installer first when this Windows needs a newer one).
std::string downloaderCommand(const std::string& downloader, const RequirementOffer& offer,
                              const platform::WindowsVersion& windows, const std::string& windowsInstallerVersion);

// "Download & Install": runs the downloader and waits, then looks for .NET again.
// True when setup continues (the requirement is now met); the notices say what happened.
bool downloadAndInstall(platform::Platform& p, const LanguageText& text, UserNotices& notices,
                        const RequirementRequest& r, const RequirementOffer& offer, const std::string& downloader);

// "Go to download webpage": the page for the requirement. Setup ends afterwards.
// `programFiles` is the Program Files folder; `temp` the folder for the probe file.
void goToDownloadPage(platform::Platform& p, const RequirementOffer& offer, const std::string& programFiles,
                      const std::string& temp);

// Opens an address in the program the system opens .html files with: a probe file
// qmxiurpa.html in `temp` asks FindExecutable, and is deleted again. Nothing
// happens when no program is associated.
void openWebPage(platform::Platform& p, const std::string& address, const std::string& temp);

// How the interface shows the window: true when setup continues after it.
class RequirementWindow {
 public:
  virtual ~RequirementWindow() = default;
  virtual bool show(const RequirementRequest& request) = 0;
};

}  // namespace shelvix::setup
