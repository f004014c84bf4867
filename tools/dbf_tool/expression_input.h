// dBase expressions typed on the command line (eval's EXPR, --filter) are
// input like any value: one that cannot be compiled or evaluated is refused
// with one plain line that says why (unknown function NAME, type mismatch at
// an operator, ...), exit code 3, instead of the engine's error box.
#pragma once

#include <memory>
#include <string>

#include "storage/engine/engine.h"
#include "storage/expr/expression.h"

namespace shelvix::tools {

// Compiles the ANSI expression against the engine's current work area. Throws
// Rejected ("WHAT \"TEXT\": REASON") when it does not compile.
std::unique_ptr<storage::expr::CompiledExpr> compileInput(storage::Engine& engine, const std::string& ansiText,
                                                          const storage::expr::ExprSettings& settings,
                                                          const std::string& what);

// Evaluates on the current records; throws Rejected naming the evaluation
// error (such as a division by zero).
storage::expr::ExprValue evaluateInput(storage::Engine& engine, storage::expr::CompiledExpr& expr,
                                       const std::string& what);

// Why the ANSI expression does not compile, in one plain line (UTF-8), from the
// engine's error of the failed compilation.
std::string compileFault(const std::string& ansiText, const storage::EngineError& error);

}  // namespace shelvix::tools
