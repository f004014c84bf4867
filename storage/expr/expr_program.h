// The compiled form of an expression: postfix instructions for a stack machine
// whose stack positions are fixed at compile time (each instruction knows the
// slot its result goes to, so evaluation keeps no stack pointer), the literal
// pool, and the work pool in which character results are built. Shared by the
// compiler and the evaluator only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/expr/expression.h"

namespace shelvix::storage {
class Engine;
struct WorkArea;
}  // namespace shelvix::storage

namespace shelvix::storage::expr {

// The longest character value; longer results are error 354 and are cut.
inline constexpr std::size_t kMaxText = 255;
// Each stack slot owns this much of the work pool.
inline constexpr std::size_t kSlotSize = 256;

enum class Op : std::uint8_t {
  // operands
  PushNumber,
  PushText,
  PushLogical,
  FieldC,
  FieldN,
  FieldD,
  FieldL,
  FieldM,
  // operators (N and D values are both numbers, so they share instructions)
  AddN,
  AddC,
  SubN,
  SubC,
  Mul,
  Div,
  Pow,
  EqN,
  EqL,
  EqC,     // = on texts: the left begins with the right
  ExactC,  // ==
  NeN,
  NeL,
  NeC,
  LtN,
  GtN,
  LeN,
  GeN,
  LtC,
  GtC,
  LeC,
  GeC,
  Contains,  // $
  And,
  Or,
  Not,
  Negate,
  // functions
  Abs,
  Asc,
  At,
  Cdow,
  Chr,
  Cmonth,
  Ctod,
  Date,
  Day,
  Deleted,
  Dow,
  Dtoc,
  Dtos,
  Iif,
  Int,
  Left,
  Len,
  Lower,
  Ltrim,
  Max,
  Min,
  Mod,
  Month,
  Recno,
  Replicate,
  Right,
  Round,
  Rtrim,
  Soundex,
  Space,
  Str,
  Stuff,
  Substr,
  Upper,
  Val,
  Year,
};

struct Instruction {
  Op op;
  std::uint8_t argc = 0;           // arguments of a function (STR: 1 to 3)
  std::uint16_t slot = 0;          // where the result goes; operands follow from here
  std::uint32_t offset = 0;        // field: offset in the record; text: offset in the pool
  std::uint32_t length = 0;        // field or literal length
  double number = 0;               // PushNumber, PushLogical
  const WorkArea* area = nullptr;  // fields, DELETED, RECNO
};

struct Program {
  Engine* engine = nullptr;
  std::string text;
  char type = 'L';
  int width = 0;
  int decimals = 2;
  DateFormat dateFormat;
  int centuryStart = 0;
  std::vector<Instruction> code;
  std::string literals;        // the literal pool
  int depth = 0;               // stack slots used
  std::vector<char> workPool;  // depth + 1 slots (the last is scratch space)
  struct Cell {
    const char* text;
    std::uint32_t length;
    bool logical;
    double number;
  };
  std::vector<Cell> stack;  // depth cells
};

}  // namespace shelvix::storage::expr
