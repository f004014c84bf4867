// Encoded definition files. An encoded file starts with a marker line; a header
// (marker 1, the seed written with the digit table, marker 2, the password written
// through the substitution table, marker 3) stands in the first 2,000 characters of
// the rest; every other character 32-127 is substituted and the tab is stored as
// its partner code. The substitution table is drawn from a pseudo-random generator
// seeded with the seed. This is obfuscation: anyone with this program can decode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/core/notices.h"

namespace shelvix::setup {

struct CipherSettings {
  std::string marker;                                    // 30 printable ASCII characters: the whole first line
  std::string password;                                  // 19 printable ASCII characters
  std::array<std::array<std::string, 3>, 3> markerSets;  // 5, 5 and 6-7 characters each
  std::string digits;                                    // 11 characters standing for 1-9, 0 and "."
  int tabPartner = 0;                                    // the code below 32 (not CR or LF) that stores a tab

  // The build's settings (CMake cache variables SHELVIX_SETUP_CIPHER_*).
  static CipherSettings fromBuild();
  // Empty when the settings are usable, else what is wrong with them.
  std::string problem() const;
};

// The substitution tables for a seed (codes 0-127; codes from 128 pass unchanged).
struct SubstitutionTables {
  std::array<std::uint8_t, 128> encode{};
  std::array<std::uint8_t, 128> decode{};
};
SubstitutionTables buildTables(double seed, int tabPartner);

bool isEncodedFirstLine(std::string_view firstLine, const CipherSettings& cs);

enum class DecodeResult { Decoded, NoHeader, WrongPassword };

// Decodes the definition lines in place when the header is found and the password
// matches; on a wrong password shows the "Password incorrect" message box and
// leaves the lines as read.
DecodeResult decodeDefinitionLines(std::vector<std::string>& lines, const CipherSettings& cs, UserNotices* notices);

// The encoder and the byte-exact decoder of `setupdef`. encode picks a seed (and with
// it the marker set) and checks that the result decodes to the input both as the
// setup reads it and byte for byte, trying other seeds when a header could be
// mistaken; it fails for input holding the tab partner code. decode returns the
// original bytes.
struct CipherOutcome {
  bool ok = false;
  std::string bytes;
  std::string error;
};
CipherOutcome encodeDefinition(std::string_view plain, const CipherSettings& cs,
                               std::optional<std::uint32_t> seed = {});
CipherOutcome decodeDefinition(std::string_view encoded, const CipherSettings& cs);

}  // namespace shelvix::setup
