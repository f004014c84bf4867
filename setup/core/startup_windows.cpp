// The Windows version facts and the exclusion list.
#include "setup/core/startup_windows.h"

#include <vector>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// "SPn" inside an entry: the text after "SP", trimmed; nothing without "SP".
bool servicePackOf(const std::string& entry, std::string& n) {
  // The first "SP" in the entry is used: "XPSP2" gives "2", and "NT4 SP 6" gives "6".
  const auto at = entry.find("SP");
  if (at == std::string::npos) return false;
  n = trimBlanks(entry.substr(at + 2));
  return true;
}

// Entries for the versions that report a service-pack number: without "SPn" any
// pack matches; "SPn" matches pack n only (a number that is none matches nothing).
bool servicePackMatches(const std::string& entry, int packMajor) {
  std::string n;
  if (!servicePackOf(entry, n)) return true;
  // Only up to four digits are accepted, which keeps stoi within range. "SP", "SPX" and "SP12345"
  // match no pack.
  if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 4) return false;
  return std::stoi(n) == packMajor;
}

}  // namespace

WindowsFacts learnWindows(platform::Platform& p, const StartupSwitches& switches) {
  WindowsFacts f;
  f.version = p.windowsVersion();
  f.windows64 = p.isWow64();
  f.processorArchitecture = upperAnsi(trimBlanks(p.environmentVariable("PROCESSOR_ARCHITECTURE")));
  f.processorArchitectureWow = upperAnsi(trimBlanks(p.environmentVariable("PROCESSOR_ARCHITEW6432")));
  // Only the version numbers and the 64-bit flag are faked; the platform id stays as reported.
  if (switches.testXp64) {
    f.version.major = 5;
    f.version.minor = 1;
    f.windows64 = true;
  }
  return f;
}

bool exclusionEntryMatches(const std::string& e, const WindowsFacts& f) {
  const auto& v = f.version;
  const bool nt = f.nt();
  const std::string sp = upperAnsi(v.servicePack);
  auto is = [&](int major, int minor) { return v.major == major && v.minor == minor; };
  // "95" and "98" must be the whole entry, because those digits also appear inside longer entries
  // such as "95A" or "98SE". The other names are found as substrings.
  if (e == "95" && is(4, 0) && !nt) return true;
  if (contains(e, "95A") && is(4, 0) && !nt && !contains(sp, " B") && !contains(sp, " C")) return true;
  // Version 4.0 outside NT counts as 95 B or C when its service-pack text contains " B" or " C".
  // Version 4.3 counts as well.
  if (contains(e, "95BC") && !nt && ((is(4, 0) && (contains(sp, " B") || contains(sp, " C"))) || is(4, 3))) return true;
  if (e == "98" && is(4, 10)) return true;
  if (contains(e, "98ORIG") && is(4, 10) && !contains(sp, " A")) return true;
  if (contains(e, "98SE") && is(4, 10) && contains(sp, " A")) return true;
  if (contains(e, "ME") && is(4, 90)) return true;
  // For NT 4.0 the service pack is read from the text. "NT4SP6" needs "SERVICE PACK 6" in it,
  // "NT4SP0" needs no "SERVICE PACK" at all, and a plain "NT4" matches any pack.
  if (contains(e, "NT4") && is(4, 0) && nt) {
    std::string n;
    if (!servicePackOf(e, n)) return true;
    if (n == "0") return !contains(sp, "SERVICE PACK");
    return contains(sp, "SERVICE PACK " + n);
  }
  if (contains(e, "2000") && is(5, 0)) return servicePackMatches(e, v.servicePackMajor);
  if (contains(e, "XP") && is(5, 1)) {
    // "XPORIG" means XP with service pack 0. Any other XP entry goes through the numeric pack
    // test.
    if (contains(e, "XPORIG")) return v.servicePackMajor == 0;
    return servicePackMatches(e, v.servicePackMajor);
  }
  if (contains(e, "2003") && is(5, 2)) return servicePackMatches(e, v.servicePackMajor);
  // Version 6.0 with product type 1 matches "VISTA". Version 6.0 with any other product type, and
  // version 6.1, match "2008".
  if (contains(e, "VISTA") && is(6, 0) && v.productType == 1) return servicePackMatches(e, v.servicePackMajor);
  if (contains(e, "2008") && (is(6, 1) || (is(6, 0) && v.productType != 1)))
    return servicePackMatches(e, v.servicePackMajor);
  return false;
}

bool exclusionListMatches(const std::string& list, const WindowsFacts& f) {
  if (trimBlanks(list).empty()) return false;
  // An Itanium processor is excluded by any non-empty list, before its entries are read.
  if (f.itanium()) return true;
  const std::string u = upperAnsi(list);
  if (contains(u, "ALL64BIT") && f.windows64) return true;
  if (contains(u, "ALL32BIT") && !f.windows64) return true;
  std::size_t start = 0;
  // Entries are split at commas and trimmed, so "XP, 2003SP1" yields "XP" and "2003SP1", and empty
  // entries from ",," are skipped. The last entry ends at the end of the text, after which start
  // passes the size and the loop stops.
  while (start <= u.size()) {
    auto comma = u.find(',', start);
    if (comma == std::string::npos) comma = u.size();
    const std::string entry = trimBlanks(u.substr(start, comma - start));
    if (!entry.empty() && exclusionEntryMatches(entry, f)) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace shelvix::setup
