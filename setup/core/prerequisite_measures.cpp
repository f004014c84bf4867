// The measures. Registry probes follow the keys the .NET Framework, Internet
// Explorer and the Flash control have written over their versions; disk figures
// are the drive's own (total and free bytes), not this user's quota.
#include "setup/core/prerequisite_measures.h"

#include <cstdlib>

#include "setup/core/locked_files.h"
#include "setup/core/size_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using platform::RegistryType;
using platform::RegistryView;

constexpr const char* kPolicy = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\policy\\";
constexpr const char* kFramework = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework\\";
constexpr const char* kSetupNdp = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\";

// A DWORD becomes its decimal text and a string stays as it is; other types or a missing value
// give nothing, so probes compare numbers as text.
std::optional<std::string> textValue(platform::Platform& p, const std::string& key, const std::string& name,
                                     RegistryView view) {
  const auto v = p.registryQueryValue(key, name, view);
  if (!v) return std::nullopt;
  if (v->type == RegistryType::Dword) return std::to_string(v->number);
  if (v->type == RegistryType::String || v->type == RegistryType::ExpandString) return v->text;
  return std::nullopt;
}

// The probes in the order the detected version is decided (the last success wins).
struct Probe {
  const char* version;
  bool (*test)(platform::Platform&, RegistryView, const char*);
};

bool policyValue(platform::Platform& p, RegistryView v, const char* key, const char* name, const char* equals) {
  const auto t = textValue(p, std::string(kPolicy) + key, name, v);
  return t && (!equals || *t == equals);
}

// Any of three keys named "v" plus the version counts, e.g. "v4.0" under the policy, framework or
// setup root.
bool laterFramework(platform::Platform& p, RegistryView v, const char* version) {
  const std::string vx = std::string("v") + version;
  return p.registryKeyExists(kPolicy + vx, v) || p.registryKeyExists(kFramework + vx, v) ||
         p.registryKeyExists(kSetupNdp + vx, v);
}

// Table order decides the detected version: the last passing probe wins, so "3.1" listed after
// "3.5" beats it; "2.0" has two probes and can appear twice in the list.
const Probe kProbes[] = {
    {"1.0",
     [](platform::Platform& p, RegistryView v, const char*) { return policyValue(p, v, "v1.0", "3705", "3321-3705"); }},
    {"1.1",
     [](platform::Platform& p, RegistryView v, const char*) { return policyValue(p, v, "v1.1", "4322", "3706-4322"); }},
    {"1.8",
     [](platform::Platform& p, RegistryView v, const char*) { return policyValue(p, v, "v2.0", "40607", nullptr); }},
    {"1.9", [](platform::Platform& p, RegistryView v,
               const char*) { return policyValue(p, v, "v2.0", "50215", "50215-50215"); }},
    {"2.0", [](platform::Platform& p, RegistryView v,
               const char*) { return policyValue(p, v, "v2.0", "50706", "50706-50706"); }},
    {"2.0", [](platform::Platform& p, RegistryView v,
               const char*) { return policyValue(p, v, "v2.0", "50727", "50727-50727"); }},
    {"3.0", [](platform::Platform& p, RegistryView v,
               const char*) { return p.registryKeyExists(std::string(kFramework) + "v3.0", v); }},
    {"3.5",
     [](platform::Platform& p, RegistryView v, const char*) {
       const auto t = textValue(p, std::string(kSetupNdp) + "v3.5", "Install", v);
       return t && *t == "1";
     }},
    {"3.1", laterFramework},
    {"3.2", laterFramework},
    {"3.6", laterFramework},
    {"3.7", laterFramework},
    {"4.0", laterFramework},
    {"4.1", laterFramework},
    {"4.2", laterFramework},
    {"4.5", laterFramework},
    {"5.0", laterFramework},
    {"5.1", laterFramework},
    {"5.2", laterFramework},
    {"5.5", laterFramework},
    {"6.0", laterFramework},
    {"6.1", laterFramework},
};

// Whether a size text is in the unit.
bool in(const std::string& text, char unit) {
  return text.find(unit) != std::string::npos;
}

// Rounds to one decimal with ties to even: 1.25 gives 12.5, whole 12 is even, so 1.2; 1.75 gives
// 17.5, whole 17 is odd, so 1.8.
double roundHalfEven1(double x) {
  const double scaled = x * 10;
  double whole = static_cast<double>(static_cast<long long>(scaled));
  const double rest = scaled - whole;
  if (rest > 0.5 || (rest == 0.5 && static_cast<long long>(whole) % 2 != 0)) whole += 1;
  return whole / 10;
}

// The comparison the disk and memory tests share, on a measured text.
Enough compareSize(const std::string& measured, const std::string& requirement, bool memory) {
  // "0B" or a text starting with '-' means no usable reading, so the test is undecided.
  if (measured == "0B" || (!measured.empty() && measured.front() == '-')) return Enough::Undecided;
  // A measured text in K or B counts as too small for disk and as undecided for memory.
  if (in(measured, 'K') || in(measured, 'B')) return memory ? Enough::Undecided : Enough::No;
  if (in(requirement, 'K') || in(requirement, 'B')) return Enough::Yes;
  // Memory passes on an equal figure while disk needs strictly more: 1500M against "1.5G" rounds
  // to 1.5, so memory passes and disk fails.
  const auto enough = [memory](double r, double f) { return (memory ? r <= f : r < f) ? Enough::Yes : Enough::No; };
  if (in(requirement, 'M')) {
    double r = numberBefore(requirement, 'M');
    if (in(measured, 'G')) {
      // A requirement under 1000M against a G reading always passes, e.g. 500M with 2.5G free.
      if (r < 1000) return Enough::Yes;
      return enough(roundHalfEven1(r / 1000), numberBefore(measured, 'G'));
    }
    return enough(r, numberBefore(measured, 'M'));
  }
  if (in(requirement, 'G')) {
    if (in(measured, 'M')) return Enough::No;
    return enough(numberBefore(requirement, 'G'), numberBefore(measured, 'G'));
  }
  return Enough::No;
}

}  // namespace

RegistryView prerequisiteRegistryView(platform::Platform& p, bool installAs64Bit) {
  // The 64-bit view is used only for a 64-bit install running under WOW64.
  return installAs64Bit && p.isWow64() ? RegistryView::Bits64 : RegistryView::Default;
}

DotNetFound detectDotNet(platform::Platform& p, bool installAs64Bit, const std::string& required) {
  // Without WOW64 there is one default pass; a 64-bit install reads only the 64-bit view; a 32-bit
  // install on 64-bit Windows reads both, and a probe passing in either counts.
  std::vector<RegistryView> passes;
  if (!p.isWow64())
    passes = {RegistryView::Default};
  else if (installAs64Bit)
    passes = {RegistryView::Bits64};
  else
    passes = {RegistryView::Bits64, RegistryView::Default};
  constexpr std::size_t n = std::size(kProbes);
  bool found[n] = {};
  for (const auto view : passes)
    for (std::size_t i = 0; i < n; ++i)
      if (!found[i]) found[i] = kProbes[i].test(p, view, kProbes[i].version);
  DotNetFound r;
  for (std::size_t i = 0; i < n; ++i) {
    if (!found[i]) continue;
    // The list keeps each passing version in table order, capped at 99 entries, and version ends
    // as the last one.
    if (r.list.size() < 99) r.list.push_back(kProbes[i].version);
    r.version = kProbes[i].version;
  }
  // exactMatch holds when any listed version equals the required text; an empty requirement never
  // matches.
  for (const auto& v : r.list)
    if (!required.empty() && v == required) r.exactMatch = true;
  return r;
}

std::string detectInternetExplorer(platform::Platform& p, RegistryView view) {
  const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer";
  if (const auto v = textValue(p, key, "Version", view)) {
    if (v->empty()) return {};
    std::string first = v->substr(0, 4);
    // The first four characters are kept and a trailing dot is dropped: "6.0.2900" gives "6.0",
    // "11.0.9600" gives "11.0".
    if (first.size() == 4 && first[3] == '.') first.resize(3);
    return first;
  }
  const auto iver = textValue(p, key, "IVer", view);
  if (!iver) return {};
  // Without Version, IVer 100 gives 1.0, 101 or 102 give 2.0, and any other value gives 3.0.
  if (*iver == "100") return "1.0";
  if (*iver == "101" || *iver == "102") return "2.0";
  return "3.0";
}

std::string detectFlash(platform::Platform& p, const std::string& systemFolder) {
  std::string file;
  if (const auto items = p.listFolder(systemFolder + "\\Macromed\\Flash")) {
    int seen = 0;
    for (const auto& item : *items) {
      const std::string upper = upperAnsi(item.name);
      if ((item.attributes & platform::kAttrDirectory) || upper.size() < 4 ||
          upper.compare(upper.size() - 4, 4, ".OCX") != 0)
        continue;
      // The first .OCX is taken, and a later one replaces it only if its name contains FLASH; at
      // most three .OCX entries are looked at.
      if (seen == 0 || upper.find("FLASH") != std::string::npos)
        file = systemFolder + "\\Macromed\\Flash\\" + item.name;
      if (++seen == 3) break;
    }
  }
  if (file.empty() && p.fileExists(systemFolder + "\\SwFlash.ocx")) file = systemFolder + "\\SwFlash.ocx";
  if (!file.empty()) {
    const auto info = p.versionInfo(file);
    // The major file version is returned; "-2" means a file was found but its version could not be
    // read.
    return info ? std::to_string(info->fileVersion[0]) : "-2";
  }
  // "-1" means only the class key exists, and the empty string means nothing was found; the checks
  // read both codes.
  if (p.registryKeyExists("HKEY_CLASSES_ROOT\\CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}", RegistryView::Default))
    return "-1";
  return {};
}

std::string detectWindowsInstaller(platform::Platform& p, const std::string& systemFolder) {
  const std::string msi = systemFolder + "\\msi.dll";
  // Empty when msi.dll is absent, "-1" when its version cannot be read, otherwise major.minor such
  // as "3.1".
  if (!p.fileExists(msi)) return {};
  const auto info = p.versionInfo(msi);
  if (!info) return "-1";
  return std::to_string(info->fileVersion[0]) + "." + std::to_string(info->fileVersion[1]);
}

SizeTest freeSpaceTest(platform::Platform& p, char drive, const std::string& requirement) {
  SizeTest t;
  const auto size = p.diskSize(std::string(1, drive) + ":\\");
  if (!size) return t;
  const char sep = p.decimalSeparator();
  t.total = sizeText(size->total, SizeKind::Disk, sep);
  t.free = sizeText(size->free, SizeKind::Disk, sep);
  t.result = compareSize(t.free, upperAnsi(requirement), false);
  return t;
}

SizeTest memoryTest(platform::Platform& p, const std::string& requirement, bool available) {
  SizeTest t;
  const auto memory = p.physicalMemory();
  if (!memory) return t;
  const char sep = p.decimalSeparator();
  t.total = sizeText(memory->total, SizeKind::MemoryTotal, sep);
  t.free = sizeText(memory->available, SizeKind::Memory, sep);
  t.result = compareSize(available ? t.free : t.total, upperAnsi(requirement), true);
  return t;
}

ProcessorTest processorSpeedTest(platform::Platform& p, const std::string& requirement, RegistryView view) {
  long long mhz[4] = {};
  bool read[4] = {};
  for (int n = 0; n < 4; ++n) {
    const auto v = textValue(
        p, "HKEY_LOCAL_MACHINE\\Hardware\\Description\\System\\CentralProcessor\\" + std::to_string(n), "~MHz", view);
    if (!v) continue;
    read[n] = true;
    // The value may be "0x"-prefixed hexadecimal or decimal text; textValue turns a DWORD into
    // decimal.
    const bool hex = v->size() > 2 && (*v)[0] == '0' && ((*v)[1] == 'x' || (*v)[1] == 'X');
    mhz[n] = std::strtoll(v->c_str() + (hex ? 2 : 0), nullptr, hex ? 16 : 10);
  }
  long long speed = 0;
  // Entries 0 and 1 read give their sum, e.g. 2000+2000 = 4000; entry 2 is added only when 1 and 2
  // were read, and entry 3 only when 2 and 3 were; a lone entry 0 gives its own value.
  if (read[0] && read[1]) speed = mhz[0] + mhz[1];
  if (read[1] && read[2]) speed += mhz[2];
  if (read[2] && read[3]) speed += mhz[3];
  if (read[0] && speed == 0) speed = mhz[0];
  ProcessorTest t;
  t.megahertz = speed == 0 ? -1 : static_cast<int>(speed);
  if (t.megahertz > 0) t.current = std::to_string(t.megahertz) + " Mhz";
  const std::string req = upperAnsi(requirement);
  const auto trimmed = [](std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  std::string number;
  if (in(req, 'M')) {
    number = trimmed(req.substr(0, req.find('M')));
    t.required = number + " Mhz";
  } else if (in(req, 'G')) {
    const std::string before = trimmed(req.substr(0, req.find('G')));
    t.required = before + " Ghz";
    // A G requirement becomes whole megahertz: "2.4G" gives 2.4*1000+0.5 truncated to 2400, shown
    // as "2.4 Ghz".
    number = std::to_string(static_cast<long long>(numberBefore(req, 'G') * 1000 + 0.5));
  } else {
    return t;
  }
  if (t.megahertz <= 0) return t;
  // The megahertz figures are compared as version texts, and a versionCompare result of 0 means
  // too slow.
  t.result = versionCompare(std::to_string(t.megahertz), number, nullptr) == 0 ? Enough::No : Enough::Yes;
  return t;
}

}  // namespace shelvix::setup
