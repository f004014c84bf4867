// The evaluator: runs the postfix code over fixed stack slots. A character value
// points into the record buffer, the literal pool, a constant table, or its own
// slot of the work pool (never another slot's), so a result built in place
// cannot be overwritten by a later argument. Nothing here allocates.
//
// Results the language leaves open, decided here the way a dBase user reads them:
// - counts and positions below 1 (LEFT, RIGHT, SUBSTR, STUFF, REPLICATE, SPACE)
//   give the empty text, or for a start position the first character;
//   positions past the end give the empty text (STUFF: insert at the end);
// - CHR of a number outside 0-255 takes the number modulo 256 (CHR(256) is CHR(0),
//   CHR(-1) is CHR(255)), the byte a program would store for it;
// - MOD(n, 0) is n, as in dBase; no error;
// - power with base 0: 1 for exponent 0, 0 for a positive one, and the
//   division-by-zero error 358 with 1e250 for a negative one (it is 1/0);
//   a negative base with a whole exponent gives the real power ((-2)^3 = -8), with
//   a fractional exponent, which has no real value, 0;
// - a text result longer than 255 characters is the work-pool error 354 and is
//   cut to 255 characters; evaluation goes on.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "storage/engine/engine.h"
#include "storage/expr/expr_program.h"
#include "storage/expr/number_text.h"
#include "storage/expr/soundex.h"
#include "storage/expr/text_case.h"
#include "storage/platform/file.h"

namespace shelvix::storage::expr {
namespace {

struct Blanks {
  char bytes[kSlotSize];
  constexpr Blanks() : bytes() {
    for (auto& b : bytes) b = ' ';
  }
};
constexpr Blanks kBlanks;

using Cell = Program::Cell;

// A field can be read when its table is still open, has records (an empty
// table's fields read as blank) and its bytes lie inside the record buffer.
inline bool readable(const Instruction& ins) {
  const WorkArea* wa = ins.area;
  return wa && wa->open && wa->recCount > 0 && ins.offset + ins.length <= wa->record.size();
}

inline const char* fieldBytes(const Instruction& ins) {
  return ins.area->record.data() + ins.offset;
}

inline std::string_view view(const Cell& c) {
  return {c.text, c.length};
}

inline int compareText(const Cell& a, const Cell& b) {
  std::size_t n = a.length < b.length ? a.length : b.length;
  int c = n == 0 ? 0 : std::memcmp(a.text, b.text, n);
  if (c != 0) return c;
  return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

inline bool exactText(const Cell& a, const Cell& b) {
  return a.length == b.length && (a.length == 0 || std::memcmp(a.text, b.text, a.length) == 0);
}

// Appends to a text being built in one slot, never past kMaxText.
struct Builder {
  char* base;
  std::size_t length;
  bool overflow = false;
  void append(const char* s, std::size_t n) {
    std::size_t room = kMaxText - length;
    if (n > room) n = room, overflow = true;
    std::memmove(base + length, s, n);
    length += n;
  }
  void fill(char c, std::size_t n) {
    std::size_t room = kMaxText - length;
    if (n > room) n = room, overflow = true;
    std::memset(base + length, c, n);
    length += n;
  }
};

double power(double base, double exponent, bool& divideByZero) {
  if (base > 0) return std::pow(base, exponent);
  if (base == 0) {
    if (exponent > 0) return 0;
    if (exponent == 0) return 1;
    divideByZero = true;
    return 1e250;
  }
  if (exponent != std::trunc(exponent)) return 0;
  return std::pow(base, exponent);  // NaN base lands here too and stays NaN
}

// ROUND cuts toward zero after `places` decimals. A product such as 1.15 * 100
// comes out a hair below 115, so a value within a few units of the last place
// of the next whole number counts as that number.
double cutDecimals(double x, int places) {
  if (places <= 0) return std::trunc(x);
  if (places > 15 || !std::isfinite(x)) return x;
  double scale = std::pow(10.0, places);
  double scaled = x * scale;
  double cut = std::trunc(scaled);
  double next = cut + (scaled < 0 ? -1 : 1);
  if (std::fabs(scaled - next) <= std::fabs(scaled) * 4e-16) cut = next;
  return cut / scale;
}

}  // namespace

ExprValue CompiledExpr::evaluate() {
  Program& p = *program_;
  evalError_ = 0;
  Cell* st = p.stack.data();
  char* const pool = p.workPool.data();
  char* const scratch = pool + static_cast<std::size_t>(p.depth) * kSlotSize;
  const char* const literals = p.literals.data();
  const DateFormat& dates = p.dateFormat;
  auto raise = [&](int code, const char* context) {
    evalError_ = static_cast<std::uint16_t>(code);
    p.engine->reportError(code, context);
  };
  auto poolOverflow = [&] { raise(errc::kWorkPoolOverflow, "Working pool overflow [PARSER/Allocate]"); };
  // Moves a cell's text to the start of its own slot (it may lie elsewhere).
  auto own = [](Cell& c, char* slot) {
    if (c.text != slot) {
      std::memmove(slot, c.text, c.length);
      c.text = slot;
    }
  };

  for (const Instruction& ins : p.code) {
    Cell& r = st[ins.slot];
    Cell* a = &r;  // the arguments: a[0], a[1], ...
    char* const slot = pool + static_cast<std::size_t>(ins.slot) * kSlotSize;
    switch (ins.op) {
      case Op::PushNumber: r.number = ins.number; break;
      case Op::PushText:
        r.text = literals + ins.offset;
        r.length = ins.length;
        break;
      case Op::PushLogical: r.logical = ins.number != 0; break;
      case Op::FieldC:
      case Op::FieldM:
        r.text = readable(ins) ? fieldBytes(ins) : kBlanks.bytes;
        r.length = ins.length;
        break;
      case Op::FieldN: r.number = readable(ins) ? readNumber(fieldBytes(ins), ins.length) : 0; break;
      case Op::FieldD: r.number = readable(ins) ? dateFromStored(fieldBytes(ins), ins.length) : kEmptyDate; break;
      case Op::FieldL: {
        char c = readable(ins) && ins.length > 0 ? fieldBytes(ins)[0] : ' ';
        r.logical = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        break;
      }

      case Op::AddN: r.number += a[1].number; break;
      case Op::SubN: r.number -= a[1].number; break;
      case Op::Mul: r.number *= a[1].number; break;
      case Op::Div:
        if (a[1].number == 0) {
          raise(errc::kDivideByZero, "Error during evaluation: Divide by 0 [Evaluate/Engine]");
          r.number = 1e250;
        } else {
          r.number /= a[1].number;
        }
        break;
      case Op::Pow: {
        bool divideByZero = false;
        r.number = power(r.number, a[1].number, divideByZero);
        if (divideByZero) raise(errc::kDivideByZero, "Error during evaluation: Divide by 0 [Evaluate/Engine]");
        break;
      }
      case Op::AddC: {
        own(r, slot);
        Builder b{slot, r.length};
        b.append(a[1].text, a[1].length);
        r.length = static_cast<std::uint32_t>(b.length);
        if (b.overflow) poolOverflow();
        break;
      }
      case Op::SubC: {
        // The left text's trailing blanks move to the end of the result.
        own(r, slot);
        std::size_t kept = r.length;
        while (kept > 0 && slot[kept - 1] == ' ') --kept;
        Builder b{slot, kept};
        b.append(a[1].text, a[1].length);
        b.fill(' ', r.length - kept);
        r.length = static_cast<std::uint32_t>(b.length);
        if (b.overflow) poolOverflow();
        break;
      }

      case Op::EqN: r.logical = r.number == a[1].number; break;
      case Op::NeN: r.logical = r.number != a[1].number; break;
      case Op::LtN: r.logical = r.number < a[1].number; break;
      case Op::GtN: r.logical = r.number > a[1].number; break;
      case Op::LeN: r.logical = r.number <= a[1].number; break;
      case Op::GeN: r.logical = r.number >= a[1].number; break;
      case Op::EqL: r.logical = r.logical == a[1].logical; break;
      case Op::NeL: r.logical = r.logical != a[1].logical; break;
      case Op::EqC:
        r.logical = a[1].length > 0 && r.length >= a[1].length && std::memcmp(r.text, a[1].text, a[1].length) == 0;
        break;
      case Op::ExactC: r.logical = exactText(r, a[1]); break;
      case Op::NeC: r.logical = !exactText(r, a[1]); break;
      case Op::LtC: r.logical = compareText(r, a[1]) < 0; break;
      case Op::GtC: r.logical = compareText(r, a[1]) > 0; break;
      case Op::LeC: r.logical = compareText(r, a[1]) <= 0; break;
      case Op::GeC: r.logical = compareText(r, a[1]) >= 0; break;
      case Op::Contains: r.logical = r.length > 0 && view(a[1]).find(view(r)) != std::string_view::npos; break;
      case Op::And: r.logical = r.logical && a[1].logical; break;
      case Op::Or: r.logical = r.logical || a[1].logical; break;
      case Op::Not: r.logical = !r.logical; break;
      case Op::Negate: r.number = -r.number; break;

      case Op::Abs: r.number = std::fabs(r.number); break;
      case Op::Asc: r.number = r.length > 0 ? static_cast<unsigned char>(r.text[0]) : 0; break;
      case Op::At: {
        auto at = r.length == 0 ? std::string_view::npos : view(a[1]).find(view(r));
        r.number = at == std::string_view::npos ? 0 : static_cast<double>(at + 1);
        break;
      }
      case Op::Cdow:
      case Op::Cmonth: {
        auto date = civilDate(r.number);
        bool day = ins.op == Op::Cdow;
        if (date) {
          std::string_view name = day ? dates.dayName(dayOfWeek(r.number)) : dates.monthName(date->month);
          r.text = name.data();
          r.length = static_cast<std::uint32_t>(name.size());
        } else {
          r.text = kBlanks.bytes;
          r.length = static_cast<std::uint32_t>(day ? dates.dayNameWidth() : dates.monthNameWidth());
        }
        break;
      }
      case Op::Chr: {
        double code = std::fmod(std::trunc(r.number), 256.0);  // NaN and infinities give NaN
        if (!(code == code)) code = 0;
        if (code < 0) code += 256;
        slot[0] = static_cast<char>(static_cast<unsigned char>(code));
        r.text = slot;
        r.length = 1;
        break;
      }
      case Op::Ctod: r.number = dates.parseDate(view(r), p.centuryStart); break;
      case Op::Date: {
        platform::Date today = platform::today();
        r.number = julianDay(today.year, today.month, today.day);
        break;
      }
      case Op::Day:
      case Op::Month:
      case Op::Year: {
        auto date = civilDate(r.number);
        r.number = !date ? 0 : ins.op == Op::Day ? date->day : ins.op == Op::Month ? date->month : date->year;
        break;
      }
      case Op::Dow: r.number = dayOfWeek(r.number); break;
      case Op::Deleted: {
        const WorkArea* wa = ins.area;
        r.logical = wa && wa->open && !wa->record.empty() && wa->record[0] == '*';
        break;
      }
      case Op::Recno: {
        const WorkArea* wa = ins.area;
        r.number = wa && wa->open ? wa->recNo : 0;
        break;
      }
      case Op::Dtoc:
        r.length = static_cast<std::uint32_t>(dates.format(r.number, slot));
        r.text = slot;
        break;
      case Op::Dtos: {
        auto date = civilDate(r.number);
        if (date) {
          int v = date->year * 10000 + date->month * 100 + date->day;
          for (int i = 7; i >= 0; --i, v /= 10) slot[i] = static_cast<char>('0' + v % 10);
          r.text = slot;
        } else {
          r.text = kBlanks.bytes;
        }
        r.length = 8;
        break;
      }
      case Op::Iif: {
        const Cell& chosen = r.logical ? a[1] : a[2];
        std::memmove(slot, chosen.text, chosen.length);
        r.text = slot;
        r.length = chosen.length;
        break;
      }
      case Op::Int: r.number = std::trunc(r.number); break;
      case Op::Left: {
        int n = wholeCount(a[1].number);
        r.length = n <= 0 ? 0 : static_cast<std::uint32_t>(n) < r.length ? static_cast<std::uint32_t>(n) : r.length;
        break;
      }
      case Op::Right: {
        int n = wholeCount(a[1].number);
        std::uint32_t keep = n <= 0                                     ? 0
                             : static_cast<std::uint32_t>(n) < r.length ? static_cast<std::uint32_t>(n)
                                                                        : r.length;
        r.text += r.length - keep;
        r.length = keep;
        break;
      }
      case Op::Len: r.number = r.length; break;
      case Op::Lower:
        toLower(r.text, r.length, slot);
        r.text = slot;
        break;
      case Op::Upper:
        toUpper(r.text, r.length, slot);
        r.text = slot;
        break;
      case Op::Ltrim:
        while (r.length > 0 && r.text[0] == ' ') ++r.text, --r.length;
        break;
      case Op::Rtrim:
        while (r.length > 0 && r.text[r.length - 1] == ' ') --r.length;
        break;
      case Op::Max: r.number = a[1].number > r.number ? a[1].number : r.number; break;
      case Op::Min: r.number = a[1].number < r.number ? a[1].number : r.number; break;
      case Op::Mod: {
        double x = std::trunc(r.number);
        double y = std::trunc(a[1].number);
        r.number = y == 0 ? x : std::fmod(x, y);
        break;
      }
      case Op::Replicate: {
        int n = wholeCount(a[1].number);
        Builder b{scratch, 0};
        for (int i = 0; i < n && r.length > 0 && !b.overflow; ++i) b.append(r.text, r.length);
        std::memcpy(slot, scratch, b.length);
        r.text = slot;
        r.length = static_cast<std::uint32_t>(b.length);
        if (b.overflow) poolOverflow();
        break;
      }
      case Op::Round: r.number = cutDecimals(r.number, wholeCount(a[1].number)); break;
      case Op::Soundex:
        soundex(r.text, r.length, scratch);
        std::memcpy(slot, scratch, 4);
        r.text = slot;
        r.length = 4;
        break;
      case Op::Space: {
        int n = wholeCount(r.number);
        r.text = kBlanks.bytes;
        r.length = n <= 0 ? 0 : static_cast<std::uint32_t>(n);
        if (r.length > kMaxText) {
          r.length = kMaxText;
          poolOverflow();
        }
        break;
      }
      case Op::Str: {
        int width = ins.argc >= 2 ? wholeCount(a[1].number) : 10;
        int decimals = ins.argc >= 3 ? wholeCount(a[2].number) : 0;
        if (width > static_cast<int>(kMaxText)) {
          width = static_cast<int>(kMaxText);
          poolOverflow();
        }
        r.length = static_cast<std::uint32_t>(writeNumber(r.number, width, decimals, slot));
        r.text = slot;
        break;
      }
      case Op::Stuff: {
        int start = wholeCount(a[1].number);
        int count = wholeCount(a[2].number);
        const int length = static_cast<int>(r.length);
        if (start < 1) start = 1;
        if (start > length + 1) start = length + 1;
        if (count < 0) count = 0;
        if (count > length - (start - 1)) count = length - (start - 1);
        Builder b{scratch, 0};
        b.append(r.text, static_cast<std::size_t>(start - 1));
        b.append(a[3].text, a[3].length);
        b.append(r.text + start - 1 + count, static_cast<std::size_t>(length - (start - 1) - count));
        std::memcpy(slot, scratch, b.length);
        r.text = slot;
        r.length = static_cast<std::uint32_t>(b.length);
        if (b.overflow) poolOverflow();
        break;
      }
      case Op::Substr: {
        int start = wholeCount(a[1].number);
        int count = wholeCount(a[2].number);
        const int length = static_cast<int>(r.length);
        if (start < 1) start = 1;
        if (start > length || count <= 0) {
          r.length = 0;
        } else {
          if (count > length - start + 1) count = length - start + 1;
          r.text += start - 1;
          r.length = static_cast<std::uint32_t>(count);
        }
        break;
      }
      case Op::Val: r.number = readNumber(r.text, r.length); break;
    }
  }

  ExprValue v;
  v.type = p.type;
  const Cell& top = st[0];
  switch (p.type) {
    case 'C':
    case 'M': v.text = view(top); break;
    case 'L': v.logical = top.logical; break;
    default: v.number = top.number; break;
  }
  return v;
}

std::string displayText(const ExprValue& value, int decimals) {
  switch (value.type) {
    case 'C':
    case 'M': return std::string(value.text);
    case 'L': return value.logical ? ".T." : ".F.";
    case 'D': {
      auto date = civilDate(value.number);
      if (!date) return std::string(8, ' ');
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", date->year, date->month, date->day);
      return buf;
    }
    default: {
      char buf[kSlotSize];
      std::size_t n = writeNumber(value.number, static_cast<int>(kMaxText), decimals, buf);
      std::string_view s(buf, n);
      auto first = s.find_first_not_of(' ');
      return std::string(s.substr(first == std::string_view::npos ? 0 : first));
    }
  }
}

}  // namespace shelvix::storage::expr
