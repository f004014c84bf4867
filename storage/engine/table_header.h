// The table file's header as it is on disk: the three layouts the engine accepts
// (dBase III/IV with 32-byte descriptors, dBase level 7 with 48-byte descriptors
// after a language-driver block, and dBase II with its 8-byte prolog and 16-byte
// descriptors), parsed into one description and written back in the layout it
// came from. Parsing never reads past the bytes it was given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shelvix::storage {

enum class HeaderKind { DBase3, Level7, DBase2 };

struct FieldInfo {
  std::string name;  // upper case, at most 10 characters
  char type = 'C';   // C, N, F, D, L or M
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
  std::uint32_t offset = 0;  // within the record; the deletion flag is byte 0
};

// Prolog byte 28: 1 when the table has a production index (an index file of
// its own name that is opened with it).
inline constexpr std::size_t kProductionIndexByte = 28;

struct TableHeader {
  HeaderKind kind = HeaderKind::DBase3;
  std::array<std::uint8_t, 32> prolog{};  // first 32 bytes (dBase II: only 8 are its own)
  std::uint32_t headerLength = 0;
  std::uint32_t recordLength = 0;
  std::uint32_t recordCount = 0;
  std::vector<FieldInfo> fields;

  std::uint8_t version() const { return prolog[0]; }
  bool hasMemo() const { return (prolog[0] & 0x80) != 0; }
  std::string lastUpdate() const;  // YYYYMMDD

  // Puts date and record count into the prolog, in this layout's places.
  void stamp(int year, int month, int day, std::uint32_t count);
  // How many leading bytes a header rewrite writes (8 for dBase II, else 32).
  std::size_t prologSize() const { return kind == HeaderKind::DBase2 ? 8 : 32; }
};

bool isAcceptedVersion(std::uint8_t version);

// Layout facts derived from the first 32 bytes alone. `fieldCount` may be out of
// range; the caller checks it. Record count and lengths are read here.
TableHeader readProlog(const std::array<std::uint8_t, 32>& prolog, int& fieldCount);

// Outcome of walking the descriptors.
enum class DescriptorResult { Ok, TerminatorFirst, BadType, FieldsExceedRecord };

// Walks the descriptors in `bytes` (the whole header, `header.headerLength` bytes)
// and fills `header.fields`. On BadType, `badName` and `badType` say which.
DescriptorResult readDescriptors(const std::vector<std::uint8_t>& bytes, int fieldCount, TableHeader& header,
                                 std::string& badName, char& badType);

}  // namespace shelvix::storage
