// The dBase expression language: a text such as UPPER(author) = 'SMITH' is
// compiled once, against the work areas of one engine, into postfix code for a
// small stack machine, and then evaluated against the current records as often
// as needed. Evaluation does no parsing, no name lookup and no allocation: field
// references are bound to a work area and a byte range at compile time, and the
// text work pool is sized at compile time.
//
// Errors go through the engine's error model (Engine::reportError): code 351
// for syntax and type errors, 360 for text longer than 255 characters, 217 when
// memory runs out; while evaluating, 358 for a division by zero and 354 for a
// text result longer than 255 characters.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "storage/expr/date_format.h"

namespace shelvix::storage {
class Engine;
}

namespace shelvix::storage::expr {

// What compiled code needs to know besides the text: the date format of the
// date functions and the sliding century window of CTOD. Copied into each
// compiled expression, so a later change affects only expressions compiled later.
struct ExprSettings {
  // Unset: the engine's short date format (EngineSettings::shortDateFormat, by
  // default "MM/DD/YYYY") read by the system-pattern rule, so the expression
  // language and the program's date fields always agree.
  std::optional<DateFormat> dateFormat;
  // P of the century window: a two-digit year yy >= P mod 100 belongs to P's
  // century, a smaller one to the next. Default: this year - 70, taken once.
  int centuryStart = defaultCenturyStart();
};

// A value of the language. `text` (C and M) points into the record buffer, the
// literal pool or the expression's work pool: it stays valid until the next
// evaluate() of the same expression or until the record buffer changes.
struct ExprValue {
  char type = 'L';        // C, N, D, L or M
  std::string_view text;  // C, M
  double number = 0;      // N; for D the Julian day number, kEmptyDate when blank
  bool logical = false;   // L
};

struct Program;  // the compiled form (expr_program.h)

class CompiledExpr {
 public:
  ~CompiledExpr();
  CompiledExpr(const CompiledExpr&) = delete;
  CompiledExpr& operator=(const CompiledExpr&) = delete;

  // Compiles `text` against the current work area of `engine` (fields without
  // an alias) and the work areas named by alias. On failure reports the engine
  // error and returns null. An expression-language error (350-363) left from an
  // earlier call is cleared first; other errors are left alone.
  // The engine must outlive the expression, and the work areas it names must keep
  // the tables they had when it was compiled (a field whose table was closed
  // reads as blank; nothing is read outside a record buffer).
  static std::unique_ptr<CompiledExpr> compile(Engine& engine, std::string_view text,
                                               const ExprSettings& settings = {});

  // Runs the code against the current records. Errors (358, 354) are reported
  // through the engine and evaluation goes on with the substitute value
  // (1e250, the text cut to 255); evalError() tells whether one happened.
  ExprValue evaluate();
  std::uint16_t evalError() const { return evalError_; }

  const std::string& text() const;
  char type() const;     // C, N, D, L or M
  int width() const;     // see the width rules in expr_compiler.cpp
  int decimals() const;  // numeric results

 private:
  explicit CompiledExpr(std::unique_ptr<Program> program);
  std::unique_ptr<Program> program_;
  std::uint16_t evalError_ = 0;
};

// 0 when `text` compiles to a logical expression; 359 when it is empty after
// trimming trailing blanks; 362 when it compiles but is not logical; otherwise
// the code of the failed compilation. Runs with the error trap off (restored
// afterwards) and leaves the engine's last error cleared.
int validLogicalExpr(Engine& engine, std::string_view text, const ExprSettings& settings = {});

// The value as the table tool prints it: C verbatim (blanks kept), M as the
// stored block number text, N with `decimals` decimals, D as YYYYMMDD or eight
// blanks, L as .T. or .F.
std::string displayText(const ExprValue& value, int decimals);

}  // namespace shelvix::storage::expr
