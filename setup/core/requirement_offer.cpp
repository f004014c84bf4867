// The missing-requirement window's texts and actions. English has its own fixed
// sentences where the other languages use strings 73 to 80.
#include "setup/core/requirement_offer.h"

#include "setup/core/download_settings.h"
#include "setup/core/locked_files.h"

namespace shelvix::setup {

namespace {

// A versionCompare result of 0 is read as a being lower than b; exactly35 below reads -1 as the
// two versions being equal.
bool older(const std::string& a, const std::string& b) {
  return versionCompare(a, b, nullptr) == 0;
}

std::string quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// Keeps the first and third characters: "3.5" gives "35" and "4.8" gives "48". A text shorter than
// three characters is kept as it is.
std::string digitsOf(const std::string& v) {
  return v.size() >= 3 ? std::string{v[0], v[2]} : v;
}

// Detects again after the downloader has run. The requirement is still missing when nothing is
// found, when the found versions do not include the exact one asked for (exact mode), or when the
// found version is lower than the required one.
bool dotNetStillMissing(platform::Platform& p, const RequirementRequest& r) {
  const auto found = detectDotNet(p, r.installAs64Bit, r.dotNetRequired);
  if (found.version.empty()) return true;
  if (r.dotNetExactMatch) return !found.exactMatch;
  return older(found.version, r.dotNetRequired);
}

}  // namespace

RequirementOffer makeRequirementOffer(platform::Platform& p, const LanguageText& text, const RequirementRequest& r,
                                      const std::string& downloader) {
  RequirementOffer o;
  o.flash = r.program == "FLASH";
  o.mode = r.mode;
  // The version is the last three characters of the program name; for example ".NET Framework 3.5"
  // gives "3.5".
  if (!o.flash) o.version = r.program.size() >= 3 ? r.program.substr(r.program.size() - 3) : r.program;
  const bool from35 = !o.flash && !older(o.version, "3.5");
  const bool exactly35 = !o.flash && versionCompare(o.version, "3.5", nullptr) == -1;
  // Under WOW64 every version but 3.5 is sent to the web page (mode '2'), and "-64" becomes the
  // page suffix.
  if (p.isWow64()) {
    if (!exactly35) o.mode = '2';
    o.addtlInfo = "-64";
  }
  const auto connection = p.connectionState();
  const bool downloaderThere = !downloader.empty() && p.fileExists(downloader);
  const bool english = text.isEnglish();
  o.caption = text.text(73);
  o.title = english ? "Important Information" : text.text(25);
  o.cancelText = english ? "Cancel Install" : text.text(28);
  // The resolved mode is always '2' or '3'. '3' needs the downloader file and a connection, '1'
  // becomes '3' only on a connected LAN with the downloader present, and any other mode becomes
  // '2'. Example: '1' with the downloader present over a modem gives '2'.
  if (o.mode == '3' && (!downloaderThere || !connection.connected)) o.mode = '2';
  if (o.mode == '1') o.mode = downloaderThere && connection.kind == "LAN" && connection.connected ? '3' : '2';
  if (o.mode != '3') o.mode = '2';

  const std::string dotNetLine1 = english ? "To install this program your computer must have the " + r.program +
                                                ", which it does not currently have."
                                          : text.text(74) + " " + r.program;
  if (o.mode == '2') {
    if (!o.flash) {
      o.line1 = dotNetLine1;
      o.line2 = english ? "You can easily download and install this component by clicking the button below.  You will "
                          "be taken to a download webpage where you can then download it.  Once downloaded, install "
                          "the component and then restart this installation program."
                        : text.text(75);
      o.line3 = english ? "This installation program will end once the webpage opens." : text.text(76);
      return o;
    }
    if (!r.flashOcxVersion.empty())
      o.line1 = english ? "To install this program your computer must have as a minimum FLASH " + r.flashOcxVersion +
                              " OCX, which it does not currently have."
                        : text.text(74) + " FLASH " + r.flashOcxVersion + " OCX.";
    else
      o.line1 = english ? "To install this program your computer must have FLASH installed, which it does not "
                          "currently have."
                        : text.text(74) + " FLASH";
    if (english) {
      o.line2 =
          "You can download and install this component by clicking the button below. This will take you to a "
          "webpage where you can download it. It will open in Internet Explorer and will be set to download "
          "the ActiveX version of FLASH. Follow the instructions to install and when done, restart this "
          "installation program.";
      o.line3 = "This installation program will end once the webpage opens.";
      o.smallLines = true;
    } else {
      o.line2 = text.text(75);
      o.line3 = text.text(76);
    }
    return o;
  }
  // The download window (mode '3'). A Flash offer keeps line1 empty here.
  o.line2 = text.text(77);
  if (!o.flash) o.line1 = dotNetLine1;
  if (english)
    o.line3 = from35 ? "On average, this component takes about 15 minutes to download and install."
                     : "On average, this component takes about 8 minutes to download and install.";
  else
    o.line3 = text.text(78);
  return o;
}

std::string downloaderCommand(const std::string& downloader, const RequirementOffer& offer,
                              const platform::WindowsVersion& windows, const std::string& windowsInstallerVersion) {
  std::string item;
  if (!older(offer.version, "2.0")) {
    const std::string& msi = windowsInstallerVersion;
    // Only for .NET 2.0 and later. An empty Windows Installer version counts as too old, so it
    // also adds the Windows Installer item.
    if (windows.major == 4 && (windows.minor == 10 || windows.minor == 90) && (msi.empty() || older(msi, "2.0")))
      item = "MSI20";
    if (windows.major == 5 && windows.minor <= 2 && (msi.empty() || older(msi, "3.0"))) item = "MSI31";
  }
  std::string command = quoted(downloader) + " /URL:" + SHELVIX_SETUP_DOWNLOAD_LIST;
  if (!item.empty()) command += " /DL:" + item;
  // Example: downloader "C:\T\dl.exe", version "3.5" on Windows 5.1 with msi "2.0" gives
  // "\"C:\T\dl.exe\" /URL:<list> /DL:MSI31 /DL:DOTNET35".
  return command + " /DL:DOTNET" + digitsOf(offer.version);
}

bool downloadAndInstall(platform::Platform& p, const LanguageText& text, UserNotices& notices,
                        const RequirementRequest& r, const RequirementOffer& offer, const std::string& downloader) {
  // Flash is never downloaded here; only the .NET offers reach the downloader.
  if (offer.flash) return false;
  const auto command = downloaderCommand(downloader, offer, p.windowsVersion(), r.windowsInstallerVersion);
  if (!p.runProgram(command, true)) {
    notices.show({NoticeStyle::NoticeDialog, "",
                  text.isEnglish()
                      ? "Error: Could not run the downloader.  You must manually download and install this component."
                      : text.text(80),
                  "", true});
    return false;
  }
  // Success is judged by detecting again, not by how the downloader ran. A requirement that is
  // still missing shows string 80, even in English.
  if (dotNetStillMissing(p, r)) {
    notices.show({NoticeStyle::NoticeDialog, "", text.text(80), "", true});
    return false;
  }
  notices.show({NoticeStyle::NoticeDialog, "", text.text(79), "", false});
  return true;
}

void goToDownloadPage(platform::Platform& p, const RequirementOffer& offer, const std::string& programFiles,
                      const std::string& temp) {
  const std::string server = SHELVIX_SETUP_DOWNLOAD_SERVER;
  if (offer.flash) {
    const std::string folder = programFiles + "\\Internet Explorer";
    // Flash is opened in Internet Explorer itself. It is started from Program Files when that
    // folder exists, and otherwise by its bare name.
    const std::string browser = p.folderExists(folder) ? folder + "\\IExplore.exe" : "IExplore.exe";
    p.runProgram(quoted(browser) + " " + server + "reqflash.html", false);
    return;
  }
  // The "-64" suffix applies only from 2.0 on. Example: 3.5 under WOW64 gives
  // "reqdotnet35-64.html".
  const std::string suffix = older(offer.version, "2.0") ? "" : offer.addtlInfo;
  openWebPage(p, server + "reqdotnet" + digitsOf(offer.version) + suffix + ".html", temp);
}

void openWebPage(platform::Platform& p, const std::string& address, const std::string& temp) {
  std::string folder = temp;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  // Writes a throwaway .html file only to find which program opens web pages, then deletes it. If
  // the file cannot be written or no program is found, nothing is opened and no message is shown.
  const std::string probe = folder + "\\qmxiurpa.html";
  if (!p.writeFile(probe, "<HTML>\r\n")) return;
  const auto program = p.findExecutable(probe);
  p.deleteFile(probe);
  if (!program || program->empty()) return;
  p.runProgram(quoted(*program) + " " + address, false);
}

}  // namespace shelvix::setup
