// The function table. Types: C character, N numeric (a count or position is a
// number cut toward zero when it is used), D date, L logical.
#include "storage/expr/keywords.h"

#include <array>

namespace shelvix::storage::expr {
namespace {

// The array size has to equal the number of entries. TRIM shares Op::Rtrim with RTRIM but keeps
// its own name for error texts. MAX, MIN and STR list several signatures, one for each accepted
// argument list. IIF accepts only a logical condition with two character branches, so IIF(.T., 1,
// 2) is a type mismatch.
constexpr std::array<FunctionInfo, 37> kFunctions = {{
    {"ABS", 3, Op::Abs, 1, {{1, "N", 'N'}}},
    {"ASC", 3, Op::Asc, 1, {{1, "C", 'N'}}},
    {"AT", 2, Op::At, 1, {{2, "CC", 'N'}}},
    {"CDOW", 4, Op::Cdow, 1, {{1, "D", 'C'}}},
    {"CHR", 3, Op::Chr, 1, {{1, "N", 'C'}}},
    {"CMONTH", 4, Op::Cmonth, 1, {{1, "D", 'C'}}},
    {"CTOD", 4, Op::Ctod, 1, {{1, "C", 'D'}}},
    {"DATE", 4, Op::Date, 1, {{0, "", 'D'}}},
    {"DAY", 3, Op::Day, 1, {{1, "D", 'N'}}},
    {"DELETED", 4, Op::Deleted, 1, {{0, "", 'L'}}},
    {"DOW", 3, Op::Dow, 1, {{1, "D", 'N'}}},
    {"DTOC", 4, Op::Dtoc, 1, {{1, "D", 'C'}}},
    {"DTOS", 4, Op::Dtos, 1, {{1, "D", 'C'}}},
    {"IIF", 3, Op::Iif, 1, {{3, "LCC", 'C'}}},
    {"INT", 3, Op::Int, 1, {{1, "N", 'N'}}},
    {"LEFT", 4, Op::Left, 1, {{2, "CN", 'C'}}},
    {"LEN", 3, Op::Len, 1, {{1, "C", 'N'}}},
    {"LOWER", 4, Op::Lower, 1, {{1, "C", 'C'}}},
    {"LTRIM", 4, Op::Ltrim, 1, {{1, "C", 'C'}}},
    {"MAX", 3, Op::Max, 2, {{2, "NN", 'N'}, {2, "DD", 'D'}}},
    {"MIN", 3, Op::Min, 2, {{2, "NN", 'N'}, {2, "DD", 'D'}}},
    {"MOD", 3, Op::Mod, 1, {{2, "NN", 'N'}}},
    {"MONTH", 4, Op::Month, 1, {{1, "D", 'N'}}},
    {"RECNO", 4, Op::Recno, 1, {{0, "", 'N'}}},
    {"REPLICATE", 4, Op::Replicate, 1, {{2, "CN", 'C'}}},
    {"RIGHT", 4, Op::Right, 1, {{2, "CN", 'C'}}},
    {"ROUND", 4, Op::Round, 1, {{2, "NN", 'N'}}},
    {"RTRIM", 4, Op::Rtrim, 1, {{1, "C", 'C'}}},
    {"SOUNDEX", 4, Op::Soundex, 1, {{1, "C", 'C'}}},
    {"SPACE", 4, Op::Space, 1, {{1, "N", 'C'}}},
    {"STR", 3, Op::Str, 3, {{1, "N", 'C'}, {2, "NN", 'C'}, {3, "NNN", 'C'}}},
    {"STUFF", 4, Op::Stuff, 1, {{4, "CNNC", 'C'}}},
    {"SUBSTR", 4, Op::Substr, 1, {{3, "CNN", 'C'}}},
    {"TRIM", 4, Op::Rtrim, 1, {{1, "C", 'C'}}},
    {"UPPER", 4, Op::Upper, 1, {{1, "C", 'C'}}},
    {"VAL", 3, Op::Val, 1, {{1, "C", 'N'}}},
    {"YEAR", 4, Op::Year, 1, {{1, "D", 'N'}}},
}};

}  // namespace

// Walks the table in order and returns the first entry the spelling matches. A spelling matches
// when its length is from `shortest` up to the full length and it is a prefix of the full name.
// Example for SUBSTR (shortest 4): "SUBS" and "SUBSTR" match, "SUB" is too short and "SUBSTRING"
// too long. The spelling must already be upper case, which the lexer ensures.
const FunctionInfo* findFunction(std::string_view name) {
  for (const auto& f : kFunctions) {
    std::string_view full = f.name;
    if (name.size() >= f.shortest && name.size() <= full.size() && full.substr(0, name.size()) == name) return &f;
  }
  return nullptr;
}

// Only whole spellings with both dots match; these keywords cannot be shortened. The dots are part
// of the name because the lexer lets '.' start and continue a name.
Keyword findKeyword(std::string_view name) {
  if (name == ".T.") return Keyword::True;
  if (name == ".F.") return Keyword::False;
  if (name == ".NOT.") return Keyword::Not;
  if (name == ".OR.") return Keyword::Or;
  if (name == ".AND.") return Keyword::And;
  return Keyword::None;
}

}  // namespace shelvix::storage::expr
