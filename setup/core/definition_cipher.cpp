// Encoded definition files: header, substitution tables, password check, decoding
// (as the setup reads lines, and byte for byte for the tool) and the encoder.
#include "setup/core/definition_cipher.h"

#include <bit>
#include <random>
#include <sstream>

#include "setup/core/cipher_settings.h"
#include "setup/core/definition_text.h"
#include "setup/core/line_store.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

constexpr std::size_t npos = std::string::npos;
// How many characters past the marker line are searched for the header.
constexpr std::size_t kHeaderWindow = 2000;
// Position i of the digit table stands for the character at position i here.
constexpr std::string_view kDigitMeaning = "1234567890.";
const char* const kWrongPassword =
    "Password incorrect.  The password does not match the password used to encrypt this file.";

// SplitMix64: small, fast and the same on every platform and compiler, which the
// encoder and the setup must agree on.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}
  // The top 53 bits scaled by 2^-53 give a value in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

// Splits at whitespace into three markers. Missing words stay empty, and problem() then rejects
// the set by its sizes.
std::array<std::string, 3> splitSet(const char* text) {
  std::array<std::string, 3> set;
  std::istringstream in(text);
  for (auto& m : set) in >> m;
  return set;
}

bool printable(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
  return true;
}

struct Header {
  // Offsets into the searched text, used to cut the whole header out.
  std::size_t start = 0;  // of marker 1
  std::size_t end = 0;    // after marker 3
  std::string seedField;
  std::string passwordField;
};

// The sets are tried third, second, first.
std::optional<Header> findHeader(std::string_view text, const CipherSettings& cs) {
  for (int set = 2; set >= 0; --set) {
    const auto& m = cs.markerSets[set];
    const std::size_t m1 = text.find(m[0]);
    if (m1 == npos) continue;
    const std::size_t m2 = text.find(m[1], m1 + m[0].size());
    if (m2 == npos) continue;
    const std::size_t m3 = text.find(m[2], m2 + m[1].size());
    if (m3 == npos) continue;
    Header h;
    h.start = m1;
    h.end = m3 + m[2].size();
    h.seedField = std::string(text.substr(m1 + m[0].size(), m2 - m1 - m[0].size()));
    h.passwordField = std::string(text.substr(m2 + m[1].size(), m3 - m2 - m[1].size()));
    return h;
  }
  return std::nullopt;
}

// Each digit-table character is turned back into its digit or dot, other characters are kept, and
// leadingNumber reads the result. The encoder and decoder must get the same double, because its
// bit pattern seeds the generator.
double seedOf(const std::string& field, const CipherSettings& cs) {
  std::string decimal;
  for (char c : field) {
    const std::size_t i = cs.digits.find(c);
    decimal += i == npos ? c : kDigitMeaning[i];
  }
  return leadingNumber(decimal);
}

char mapChar(char c, const std::array<std::uint8_t, 128>& table) {
  // Codes from 128 up have no table entry and pass unchanged. The cast keeps a negative char from
  // indexing below the table.
  const auto b = static_cast<unsigned char>(c);
  return b < 128 ? static_cast<char>(table[b]) : c;
}

void mapText(std::string& s, const std::array<std::uint8_t, 128>& table) {
  for (char& c : s) c = mapChar(c, table);
}

bool passwordMatches(const Header& h, const SubstitutionTables& t, const CipherSettings& cs) {
  std::string pw = h.passwordField;
  mapText(pw, t.decode);
  // The stored password is decoded with the tables of this seed, so a wrong seed or a wrong
  // password both fail here.
  return equalsNoCase(pw, cs.password);
}

std::string encodedSeed(std::uint32_t seed, const CipherSettings& cs) {
  std::string out;
  // to_string gives only digits, so each find lands within the 11-character table.
  for (char c : std::to_string(seed)) out += cs.digits[kDigitMeaning.find(c)];
  return out;
}

}  // namespace

CipherSettings CipherSettings::fromBuild() {
  CipherSettings cs;
  cs.marker = SHELVIX_SETUP_CIPHER_MARKER;
  cs.password = SHELVIX_SETUP_CIPHER_PASSWORD;
  cs.markerSets = {splitSet(SHELVIX_SETUP_CIPHER_SET1), splitSet(SHELVIX_SETUP_CIPHER_SET2),
                   splitSet(SHELVIX_SETUP_CIPHER_SET3)};
  cs.digits = SHELVIX_SETUP_CIPHER_DIGITS;
  cs.tabPartner = SHELVIX_SETUP_CIPHER_TAB_PARTNER;
  return cs;
}

std::string CipherSettings::problem() const {
  if (marker.size() != 30 || !printable(marker)) return "the marker must be 30 printable ASCII characters";
  if (password.size() != 19 || !printable(password)) return "the password must be 19 printable ASCII characters";
  for (const auto& set : markerSets) {
    if (set[0].size() != 5 || set[1].size() != 5 || set[2].size() < 6 || set[2].size() > 7 || !printable(set[0]) ||
        !printable(set[1]) || !printable(set[2]))
      return "each marker set needs two markers of 5 and one of 6 or 7 printable characters";
  }
  if (digits.size() != 11 || !printable(digits)) return "the digit table must be 11 printable characters";
  for (std::size_t i = 0; i < digits.size(); ++i)
    if (digits.find(digits[i], i + 1) != npos) return "the digit table's characters must differ";
  // Tab is excluded because the partner replaces it. CR and LF are excluded because they split
  // lines before decoding.
  if (tabPartner < 1 || tabPartner > 31 || tabPartner == 9 || tabPartner == 10 || tabPartner == 13)
    return "the tab partner must be a code from 1 to 31 other than tab, CR and LF";
  return {};
}

SubstitutionTables buildTables(double seed, int tabPartner) {
  SubstitutionTables t;
  // Codes below 32 other than the tab pair stay as they are.
  for (int i = 0; i < 128; ++i) t.encode[i] = t.decode[i] = static_cast<std::uint8_t>(i);
  Generator g(std::bit_cast<std::uint64_t>(seed));
  std::array<bool, 128> used{};
  for (int i = 32; i <= 127; ++i) {
    int c;
    do {
      // Each code from 32 to 127 gets a different code from 32 to 127, so the table is a
      // permutation. Only 127 may map to itself. Without that exception the loop could spin
      // forever on 127 if 127 were the last code left.
      c = 32 + static_cast<int>(96.0 * g.uniform());
    } while ((c == i && i != 127) || used[c]);
    used[c] = true;
    t.encode[i] = static_cast<std::uint8_t>(c);
    t.decode[c] = static_cast<std::uint8_t>(i);
  }
  // The tab is stored as the partner code, and the partner code decodes back to a tab.
  t.encode[9] = static_cast<std::uint8_t>(tabPartner);
  t.decode[tabPartner] = 9;
  return t;
}

bool isEncodedFirstLine(std::string_view firstLine, const CipherSettings& cs) {
  return firstLine == cs.marker;
}

DecodeResult decodeDefinitionLines(std::vector<std::string>& lines, const CipherSettings& cs, UserNotices* notices) {
  if (lines.empty()) return DecodeResult::NoHeader;
  std::string text = lines[0];
  std::size_t used = 1;
  // Joins whole lines with CRLF until the text covers the marker plus the header window. `used`
  // counts the lines taken in, and only the text built from them is searched and cut.
  while (text.size() < cs.marker.size() + kHeaderWindow && used < lines.size()) {
    text += "\r\n";
    text += lines[used++];
  }
  const auto header = findHeader(text, cs);
  if (!header) return DecodeResult::NoHeader;
  const SubstitutionTables t = buildTables(seedOf(header->seedField, cs), cs.tabPartner);
  if (!passwordMatches(*header, t, cs)) {
    if (notices) notices->show(Notice{NoticeStyle::MessageBox, "Error", kWrongPassword, {}, false});
    return DecodeResult::WrongPassword;
  }
  // Drops the marker line whether or not other lines follow it.
  if (text.compare(0, cs.marker.size() + 2, cs.marker + "\r\n") == 0)
    text.erase(0, cs.marker.size() + 2);
  else if (text == cs.marker)
    text.clear();
  // For each set whose first and third markers both occur, the span from marker 1 through marker 3
  // is removed before the text is decoded.
  for (const auto& set : cs.markerSets) {
    const std::size_t m1 = text.find(set[0]);
    const std::size_t m3 = m1 == npos ? npos : text.find(set[2], m1 + set[0].size());
    if (m3 != npos) text.erase(m1, m3 + set[2].size() - m1);
  }
  mapText(text, t.decode);
  std::vector<std::string> out;
  std::size_t from = 0;
  // Splits the joined text back into lines at CRLF. A trailing CRLF yields a final empty line.
  for (;;) {
    const std::size_t crlf = text.find("\r\n", from);
    out.push_back(text.substr(from, crlf == npos ? npos : crlf - from));
    if (crlf == npos) break;
    from = crlf + 2;
  }
  // Lines beyond the header window are decoded one at a time and appended in order.
  for (std::size_t i = used; i < lines.size(); ++i) {
    mapText(lines[i], t.decode);
    out.push_back(std::move(lines[i]));
  }
  lines = std::move(out);
  return DecodeResult::Decoded;
}

CipherOutcome decodeDefinition(std::string_view encoded, const CipherSettings& cs) {
  CipherOutcome r;
  if (encoded.compare(0, cs.marker.size(), cs.marker) != 0) {
    r.error = "not an encoded definition file: the first line is not the marker";
    return r;
  }
  std::size_t bodyAt = cs.marker.size();
  // A CRLF, CR or LF may end the marker line, or the file may end right after it. Any other
  // character means the first line is longer than the marker.
  if (encoded.compare(bodyAt, 2, "\r\n") == 0)
    bodyAt += 2;
  else if (bodyAt < encoded.size() && (encoded[bodyAt] == '\r' || encoded[bodyAt] == '\n'))
    bodyAt += 1;
  else if (bodyAt != encoded.size()) {
    r.error = "not an encoded definition file: the first line is not the marker";
    return r;
  }
  std::string body(encoded.substr(bodyAt));
  // The setup looks for the header in whole lines making up the first 2,000 characters.
  std::size_t window = body.find_first_of("\r\n", kHeaderWindow >= 2 ? kHeaderWindow - 2 : 0);
  const auto header = findHeader(std::string_view(body).substr(0, window), cs);
  if (!header) {
    r.error = "the encoded file has no header";
    return r;
  }
  const SubstitutionTables t = buildTables(seedOf(header->seedField, cs), cs.tabPartner);
  if (!passwordMatches(*header, t, cs)) {
    r.error = kWrongPassword;
    return r;
  }
  // Only the header span is cut. Line endings and every other byte stay in place, so the output
  // matches the plain file byte for byte.
  body.erase(header->start, header->end - header->start);
  mapText(body, t.decode);
  r.ok = true;
  r.bytes = std::move(body);
  return r;
}

CipherOutcome encodeDefinition(std::string_view plain, const CipherSettings& cs, std::optional<std::uint32_t> seed) {
  CipherOutcome r;
  if (const std::string p = cs.problem(); !p.empty()) {
    r.error = "the encoding settings are unusable: " + p;
    return r;
  }
  // A partner code already in the text would decode to a tab, so the result could not decode back
  // to the input.
  if (plain.find(static_cast<char>(cs.tabPartner)) != npos) {
    r.error =
        "the file holds the character code " + std::to_string(cs.tabPartner) + ", which the encoding uses for tabs";
    return r;
  }
  std::random_device device;
  const std::vector<std::string> plainLines = splitLines(plain);
  for (int attempt = 0; attempt < 200; ++attempt) {
    // A random seed runs from 1 to 999,999,999. The seed also picks the marker set: seed 7 gives 7
    // % 3 = 1, the second set.
    const std::uint32_t s = seed ? *seed : 1 + device() % 999999999u;
    const SubstitutionTables t = buildTables(static_cast<double>(s), cs.tabPartner);
    const auto& set = cs.markerSets[s % 3];
    std::string password = cs.password;
    mapText(password, t.encode);
    std::string body(plain);
    mapText(body, t.encode);
    // The header directly follows the marker line and precedes the body, on the same line as the
    // body's first line.
    std::string out = cs.marker + "\r\n" + set[0] + encodedSeed(s, cs) + set[1] + password + set[2] + body;
    // A substituted text may by chance hold another marker: check both readers.
    const CipherOutcome back = decodeDefinition(out, cs);
    std::vector<std::string> lines = splitLines(out);
    const bool linesAgree =
        decodeDefinitionLines(lines, cs, nullptr) == DecodeResult::Decoded && (plain.empty() || lines == plainLines);
    if (back.ok && back.bytes == plain && linesAgree) {
      r.ok = true;
      r.bytes = std::move(out);
      return r;
    }
    // A fixed seed gets a single try. A random seed gets up to 200.
    if (seed) {
      r.error = "seed " + std::to_string(s) + " gives a header that cannot be found again; try another seed";
      return r;
    }
  }
  r.error = "no seed gave a header that can be found again";
  return r;
}

}  // namespace shelvix::setup
