/*
 * Turns typed dBase expression text into a compiled expression or a value, or into a one-line
 * Rejected reason. compileInput and evaluateInput run the engine inside an ErrorTrapScope and on
 * failure read engine.lastError(); plainMessage cuts the engine's wording down to a plain phrase,
 * and compileFault sharpens it, calling unknownFunction on a syntax error to find a called name
 * the language lacks.
 */
#include "tools/dbf_tool/expression_input.h"

#include <cctype>

#include "storage/engine/error_trap_scope.h"
#include "storage/expr/keywords.h"
#include "storage/platform/text.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace {

// Error codes compileFault handles apart; any other code gets only the plain message.
constexpr std::uint16_t kCompileError = 351;
constexpr std::uint16_t kTooLong = 360;

// The first name called like a function, NAME(, that the language does not
// know; empty when every call names a function. Quoted text is skipped.
std::string unknownFunction(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      const std::size_t end = text.find(c, i + 1);
      // An unclosed quote skips the rest of the text, so no name inside it is reported.
      i = end == std::string::npos ? text.size() : end + 1;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    std::string name = text.substr(i, end - i);
    std::size_t next = end;
    while (next < text.size() && text[next] == ' ') ++next;
    if (next < text.size() && text[next] == '(') {
      // The lookup uses the upper-cased name, so a lower-case call of a known function is
      // accepted.
      if (!storage::expr::findFunction(storage::platform::upperAscii(name))) return name;
    }
    i = end;
  }
  return {};
}

// The engine's message without its decoration: the first line of the context,
// without "Error in expression : " or "Error during evaluation: " in front and
// the routine's name in brackets behind.
std::string plainMessage(const storage::EngineError& error) {
  std::string m = error.context.substr(0, error.context.find('\n'));
  for (const char* prefix : {"Error in expression : ", "Error during evaluation: ", "PARSER:"})
    if (m.compare(0, std::char_traits<char>::length(prefix), prefix) == 0)
      m.erase(0, std::char_traits<char>::length(prefix));
  if (m.compare(0, 7, "PARSER:") == 0) m.erase(0, 7);
  const std::size_t bracket = m.rfind(" [");
  // Example: "Error in expression : Syntax error [X]" loses prefix and bracket, then becomes
  // "syntax error" once its first letter is lowered.
  if (bracket != std::string::npos && !m.empty() && m.back() == ']') m.erase(bracket);
  if (!m.empty()) m[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(m[0])));
  // When nothing is left, the full text of an EngineError carrying only the code is returned.
  return m.empty() ? storage::EngineError{error.code, {}}.fullText() : m;
}

}  // namespace

std::string compileFault(const std::string& ansiText, const storage::EngineError& error) {
  if (error.code == kTooLong) return "the expression is too long";
  if (error.code == kCompileError) {
    const std::string m = plainMessage(error);
    // "Type mismatch in expression "+"": the operator is what the user needs.
    const std::string mismatch = "type mismatch in expression ";
    if (m.compare(0, mismatch.size(), mismatch) == 0)
      return "type mismatch at " + messageToConsole(m.substr(mismatch.size()));
    // Only a syntax error is searched for an unknown function; the search runs on the ANSI text
    // and the name found is converted for the console.
    if (m == "syntax error") {
      const std::string name = unknownFunction(ansiText);
      if (!name.empty()) return "unknown function " + tableTextToConsole(name);
    }
    return messageToConsole(m);
  }
  return messageToConsole(plainMessage(error));
}

std::unique_ptr<storage::expr::CompiledExpr> compileInput(storage::Engine& engine, const std::string& ansiText,
                                                          const storage::expr::ExprSettings& settings,
                                                          const std::string& what) {
  storage::ErrorTrapScope quiet(engine);
  auto compiled = storage::expr::CompiledExpr::compile(engine, ansiText, settings);
  if (!compiled)
    throw Rejected(what + " \"" + tableTextToConsole(ansiText) + "\": " + compileFault(ansiText, engine.lastError()));
  return compiled;
}

storage::expr::ExprValue evaluateInput(storage::Engine& engine, storage::expr::CompiledExpr& expr,
                                       const std::string& what) {
  storage::ErrorTrapScope quiet(engine);
  storage::expr::ExprValue v = expr.evaluate();
  // Failure is read from evalError rather than from the returned value, and the message quotes
  // expr.text().
  if (expr.evalError())
    throw Rejected(what + " \"" + tableTextToConsole(expr.text()) +
                   "\": " + messageToConsole(plainMessage(engine.lastError())));
  return v;
}

}  // namespace shelvix::tools
