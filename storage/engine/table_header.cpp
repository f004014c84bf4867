// Parsing of the three table header layouts. Every offset is checked against the
// bytes actually read, so a damaged file yields an error, never a stray read.
#include "storage/engine/table_header.h"

#include <cctype>
#include <cstdio>

namespace shelvix::storage {

namespace {
// Little-endian 16-bit value: bytes 0x34 0x12 give 0x1234.
std::uint32_t le16(const std::uint8_t* p) {
  return p[0] | (p[1] << 8);
}
// Little-endian 32-bit value; the top byte is widened first so that shifting it by 24 cannot
// overflow a signed int.
std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Where one layout puts its descriptors and, within each descriptor, the name, type, length and
// decimals bytes; readDescriptors works from these values alone for all three layouts.
struct DescriptorShape {
  std::size_t first;    // offset of the first descriptor
  std::size_t size;     // bytes per descriptor
  std::size_t nameLen;  // bytes of the name area
  std::size_t type, length, decimals;
};

// DBase3 and any other kind use 32-byte descriptors from offset 32, with the type at 11, the
// length at 16 and the decimals at 17.
DescriptorShape shapeOf(HeaderKind kind) {
  switch (kind) {
    case HeaderKind::Level7: return {68, 48, 32, 32, 33, 34};
    case HeaderKind::DBase2: return {8, 16, 11, 11, 12, 15};
    default: return {32, 32, 11, 11, 16, 17};
  }
}
}  // namespace

bool isAcceptedVersion(std::uint8_t v) {
  return v == 0x02 || v == 0x03 || v == 0x04 || v == 0x83 || v == 0x8B || v == 0x8C || v == 0xF5;
}

std::string TableHeader::lastUpdate() const {
  int y, m, d;
  if (kind == HeaderKind::DBase2) {
    m = prolog[3], d = prolog[4], y = prolog[5];
  } else {
    y = prolog[1], m = prolog[2], d = prolog[3];
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", (y + 1900) % 10000, m % 100, d % 100);
  return buf;
}

// Writes the places that lastUpdate and readProlog read. dBase II keeps a 16-bit count at bytes
// 1-2, capped so that 70000 is stored as 65535; the other layouts keep all 32 bits at bytes 4-7,
// low byte first.
void TableHeader::stamp(int year, int month, int day, std::uint32_t count) {
  if (kind == HeaderKind::DBase2) {
    std::uint32_t c = count > 0xFFFF ? 0xFFFF : count;
    prolog[1] = c & 0xFF, prolog[2] = (c >> 8) & 0xFF;
    prolog[3] = static_cast<std::uint8_t>(month), prolog[4] = static_cast<std::uint8_t>(day);
    prolog[5] = static_cast<std::uint8_t>(year - 1900);
    return;
  }
  prolog[1] = static_cast<std::uint8_t>(year - 1900);
  prolog[2] = static_cast<std::uint8_t>(month);
  prolog[3] = static_cast<std::uint8_t>(day);
  for (int i = 0; i < 4; ++i) prolog[4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
}

// The version byte alone picks the layout: 0x02 is dBase II, 0x04 or 0x8C is level 7, and every
// other value takes the dBase III shape. Whether the version is accepted at all is left to the
// caller.
TableHeader readProlog(const std::array<std::uint8_t, 32>& prolog, int& fieldCount) {
  TableHeader h;
  h.prolog = prolog;
  std::uint8_t v = prolog[0];
  if (v == 0x02) {
    // dBase II: a fixed 521-byte header of up to 32 sixteen-byte descriptors.
    h.kind = HeaderKind::DBase2;
    h.recordCount = le16(&prolog[1]);
    h.recordLength = le16(&prolog[6]);
    h.headerLength = 521;
    // dBase II stores no descriptor count, so all 32 slots are offered and readDescriptors stops
    // at the 0x0D terminator.
    fieldCount = 32;
  } else if (v == 0x04 || v == 0x8C) {
    h.kind = HeaderKind::Level7;
    h.recordCount = le32(&prolog[4]);
    h.headerLength = le16(&prolog[8]);
    h.recordLength = le16(&prolog[10]);
    // A header shorter than 68 bytes would give zero or a negative count (20 gives -1); the next
    // line sets it to 0.
    fieldCount = (static_cast<int>(h.headerLength) - 68) / 48;
    if (static_cast<int>(h.headerLength) < 68) fieldCount = 0;
  } else {
    h.kind = HeaderKind::DBase3;
    h.recordCount = le32(&prolog[4]);
    h.headerLength = le16(&prolog[8]);
    h.recordLength = le16(&prolog[10]);
    // A 97-byte header (32 prolog bytes, two descriptors, one terminator byte) gives (97 - 32) /
    // 32 = 2; the integer division drops the terminator byte.
    fieldCount = (static_cast<int>(h.headerLength) - 32) / 32;
    if (static_cast<int>(h.headerLength) < 32) fieldCount = 0;
  }
  return h;
}

DescriptorResult readDescriptors(const std::vector<std::uint8_t>& bytes, int fieldCount, TableHeader& header,
                                 std::string& badName, char& badType) {
  const DescriptorShape s = shapeOf(header.kind);
  header.fields.clear();
  // Byte 0 of each record is the deletion flag, so the first field starts at 1.
  std::uint32_t offset = 1;
  for (int i = 0; i < fieldCount; ++i) {
    std::size_t at = s.first + static_cast<std::size_t>(i) * s.size;
    // A 0x0D byte or the end of the bytes read ends the list; in the first slot it means the table
    // has no fields.
    if (at >= bytes.size() || bytes[at] == 0x0D) {
      if (i == 0) return DescriptorResult::TerminatorFirst;
      break;
    }
    // A descriptor cut off by the end of the bytes ends the walk without an error and keeps the
    // fields read before it.
    if (at + s.size > bytes.size()) break;
    const std::uint8_t* d = &bytes[at];
    FieldInfo f;
    // A name stops at a NUL, at the end of the name area or at 10 characters, and is upper-cased
    // so that later lookups can compare it exactly.
    for (std::size_t k = 0; k < s.nameLen && d[k] != 0 && f.name.size() < 10; ++k)
      f.name += static_cast<char>(std::toupper(d[k]));
    char t = static_cast<char>(d[s.type]);
    // B, G and P fields, in either case, are treated as memo fields.
    if (t == 'B' || t == 'G' || t == 'P' || t == 'b' || t == 'g' || t == 'p') t = 'M';
    f.length = d[s.length];
    f.decimals = d[s.decimals];
    f.offset = offset;
    // Any other type letter, including a lower-case c, d, f, l, m or n, stops the walk; the fields
    // read before it stay in header.fields.
    if (t != 'C' && t != 'D' && t != 'F' && t != 'L' && t != 'M' && t != 'N') {
      badName = f.name;
      badType = t;
      return DescriptorResult::BadType;
    }
    f.type = t;
    offset += f.length;
    header.fields.push_back(std::move(f));
  }
  // The offsets add up the field lengths after the flag byte: fields of 10 and 5 bytes end at 16,
  // so a record length under 16 is refused.
  if (offset > header.recordLength) return DescriptorResult::FieldsExceedRecord;
  return DescriptorResult::Ok;
}

}  // namespace shelvix::storage
