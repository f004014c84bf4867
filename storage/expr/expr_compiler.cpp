// The compiler: an operator-precedence (bottom-up) parser driven by the
// precedence table below, with at most 150 entries on its stacks together. Each
// reduction checks its operand types and emits the typed instruction, so a type
// error is reported at the operator or function where it arises.
//
// Result width and decimals, as index keys and the table tool need them:
// decimals are those of the field when the expression holds exactly one N or F
// field reference and no literal, function name or keyword, else 2. A running
// width is set by each field reference to the field's length and by each
// literal, function name or keyword to 0; the result width is, for C, the field
// length when the expression is one character field and 0 otherwise; D 8; L 1;
// for N the running width when it is at least decimals + 2, else decimals + 11.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "storage/engine/engine.h"
#include "storage/expr/compile_error.h"
#include "storage/expr/expr_program.h"
#include "storage/expr/expression.h"
#include "storage/expr/keywords.h"
#include "storage/expr/lexer.h"

namespace shelvix::storage::expr {
namespace {

// Counts pending operators and operand types together; once their sum passes this limit,
// checkStack fails with Parser_stack_overflow, so deep nesting is refused.
constexpr std::size_t kParseStackLimit = 150;
// compile refuses any text longer than this with kExpressionTooLong before the compiler runs.
constexpr std::size_t kMaxExpressionLength = 255;

// Binary operators, and Not for the one unary operator that is not also binary.
enum class Bin {
  Or,
  And,
  Equal,
  NotEqual,
  Exact,
  Contains,
  Less,
  Greater,
  LessEq,
  GreaterEq,
  Plus,
  Minus,
  Times,
  Divide,
  Power,
  Not
};

// Higher numbers bind tighter. An operator reduces the pending operators of equal or higher
// precedence, so equal operators group left to right: A-B-C is (A-B)-C, and Power groups the same
// way. Prefix operators hold 9, so -2^2 reduces the minus first and gives (-2)^2 = 4.
int precedence(Bin b) {
  switch (b) {
    case Bin::Or: return 1;
    case Bin::And: return 2;
    case Bin::Equal:
    case Bin::NotEqual: return 3;
    case Bin::Exact:
    case Bin::Contains: return 4;
    case Bin::Less:
    case Bin::Greater:
    case Bin::LessEq:
    case Bin::GreaterEq: return 5;
    case Bin::Plus:
    case Bin::Minus: return 6;
    case Bin::Times:
    case Bin::Divide: return 7;
    case Bin::Power: return 8;
    case Bin::Not: return 9;
  }
  return 0;
}

// The operator's text as it appears in type mismatch messages; Power names both spellings because
// both reach the compiler as one token.
const char* spelling(Bin b) {
  switch (b) {
    case Bin::Or: return ".OR.";
    case Bin::And: return ".AND.";
    case Bin::Equal: return "=";
    case Bin::NotEqual: return "<>";
    case Bin::Exact: return "==";
    case Bin::Contains: return "$";
    case Bin::Less: return "<";
    case Bin::Greater: return ">";
    case Bin::LessEq: return "<=";
    case Bin::GreaterEq: return ">=";
    case Bin::Plus: return "+";
    case Bin::Minus: return "-";
    case Bin::Times: return "*";
    case Bin::Divide: return "/";
    case Bin::Power: return "** or ^";
    case Bin::Not: return ".NOT.";
  }
  return "";
}

// The instruction and result type of a binary operator on these operand types;
// false when the combination is a type mismatch.
bool typeRule(Bin b, char l, char r, Op& op, char& result) {
  auto both = [&](char t) { return l == t && r == t; };
  // Dates compare through the numeric instructions because a date is a day number; comparing D
  // with N is a mismatch.
  bool ordered = both('N') || both('D');
  result = 'L';
  switch (b) {
    case Bin::Plus:
      // Each return assigns through the comma operator and then yields true; the && forms below
      // assign only after the type test has passed.
      if (both('C')) return op = Op::AddC, result = 'C', true;
      if (both('N')) return op = Op::AddN, result = 'N', true;
      // Date plus number, in either order, is numeric addition typed as a date: a day number plus
      // 30 is the date 30 days later.
      if ((l == 'D' && r == 'N') || (l == 'N' && r == 'D')) return op = Op::AddN, result = 'D', true;
      return false;
    case Bin::Minus:
      if (both('C')) return op = Op::SubC, result = 'C', true;
      // Date minus date gives a number of days, date minus number gives a date, and number minus
      // date is refused.
      if (both('N') || both('D')) return op = Op::SubN, result = 'N', true;
      if (l == 'D' && r == 'N') return op = Op::SubN, result = 'D', true;
      return false;
    case Bin::Times: return both('N') && (op = Op::Mul, result = 'N', true);
    case Bin::Divide: return both('N') && (op = Op::Div, result = 'N', true);
    case Bin::Power: return both('N') && (op = Op::Pow, result = 'N', true);
    case Bin::Equal:
      if (ordered) return op = Op::EqN, true;
      if (both('L')) return op = Op::EqL, true;
      if (both('C')) return op = Op::EqC, true;
      return false;
    case Bin::NotEqual:
      if (ordered) return op = Op::NeN, true;
      if (both('L')) return op = Op::NeL, true;
      if (both('C')) return op = Op::NeC, true;
      return false;
    case Bin::Exact: return both('C') && (op = Op::ExactC, true);
    case Bin::Contains: return both('C') && (op = Op::Contains, true);
    case Bin::Less:
      if (ordered) return op = Op::LtN, true;
      return both('C') && (op = Op::LtC, true);
    case Bin::Greater:
      if (ordered) return op = Op::GtN, true;
      return both('C') && (op = Op::GtC, true);
    case Bin::LessEq:
      if (ordered) return op = Op::LeN, true;
      return both('C') && (op = Op::LeC, true);
    case Bin::GreaterEq:
      if (ordered) return op = Op::GeN, true;
      return both('C') && (op = Op::GeC, true);
    case Bin::And: return both('L') && (op = Op::And, true);
    case Bin::Or: return both('L') && (op = Op::Or, true);
    // Not never has two operands; reduceUnary handles it.
    case Bin::Not: return false;
  }
  return false;
}

// Maps symbol tokens only; AND and OR arrive as names and go through logicalOperator.
bool binaryOf(Tok t, Bin& b) {
  switch (t) {
    case Tok::Plus: b = Bin::Plus; return true;
    case Tok::Minus: b = Bin::Minus; return true;
    case Tok::Star: b = Bin::Times; return true;
    case Tok::Slash: b = Bin::Divide; return true;
    case Tok::Power: b = Bin::Power; return true;
    case Tok::Equal: b = Bin::Equal; return true;
    case Tok::Exact: b = Bin::Exact; return true;
    case Tok::Less: b = Bin::Less; return true;
    case Tok::Greater: b = Bin::Greater; return true;
    case Tok::LessEq: b = Bin::LessEq; return true;
    case Tok::GreaterEq: b = Bin::GreaterEq; return true;
    case Tok::NotEqual: b = Bin::NotEqual; return true;
    case Tok::Dollar: b = Bin::Contains; return true;
    default: return false;
  }
}

// ASCII case-insensitive equality, used for alias lookup; field names are matched exactly, as
// readDescriptors stored them in upper case.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
           return up(x) == up(y);
         });
}

// Keeps two stacks: pending_ holds operators and the markers of open parentheses and calls, and
// types_ holds the type of each operand already emitted. Code is emitted in postfix order, and
// each instruction's slot is the operand-stack index its result occupies. run() must finish before
// finish() reads the stacks.
class Compiler {
 public:
  Compiler(Engine& engine, std::string_view text, Program& program)
      : engine_(engine), lexer_(text), program_(program) {}

  // Alternates between operand and operator positions. In operator position, an operator first
  // reduces the pending operators that bind at least as tightly, then waits on pending_ for its
  // right operand.
  void run() {
    bool expectOperand = true;
    for (;;) {
      Token t = take();
      if (expectOperand) {
        expectOperand = !operand(t);
        continue;
      }
      Bin b;
      if (binaryOf(t.kind, b) || logicalOperator(t, b)) {
        // kind <= Unary selects operators only, so reduction stops at the innermost parenthesis or
        // call marker.
        reduceWhile([&](const Pending& p) { return p.kind <= Pending::Unary && p.precedence >= precedence(b); });
        push({Pending::Binary, precedence(b), b, nullptr, 0});
        expectOperand = true;
      } else if (t.kind == Tok::Comma) {
        reduceWhile([](const Pending& p) { return p.kind <= Pending::Unary; });
        // A comma is valid only directly inside a call; in (A, B) the innermost marker is a
        // parenthesis, so the text fails.
        if (pending_.empty() || pending_.back().kind != Pending::Call) fail();
        ++pending_.back().argc;
        expectOperand = true;
      } else if (t.kind == Tok::RParen) {
        reduceWhile([](const Pending& p) { return p.kind <= Pending::Unary; });
        if (pending_.empty()) fail();
        Pending open = pending_.back();
        pending_.pop_back();
        // A call with n commas has n + 1 arguments. A plain parenthesis leaves its operand on
        // types_ and emits nothing. Calls with no arguments were already finished in name().
        if (open.kind == Pending::Call) finishCall(*open.function, open.argc + 1);
      } else if (t.kind == Tok::End) {
        reduceWhile([](const Pending& p) { return p.kind <= Pending::Unary; });
        // A marker left over means an unclosed parenthesis or call, and exactly one operand type,
        // the result's, must remain.
        if (!pending_.empty() || types_.size() != 1) fail();
        return;
      } else {
        // Any other token here, such as a second operand right after the first, is a syntax error.
        fail();
      }
    }
  }

  // For PRICE, an N field of length 10 with 3 decimals: PRICE alone keeps decimals 3 and width 10.
  // In PRICE*2 the literal makes the decimals fall back to 2 and resets the running width to 0, so
  // the width is 2 + 11 = 13.
  void finish() {
    Program& p = program_;
    p.type = types_.back();
    p.decimals = numericFields_ == 1 && !otherTokens_ ? fieldDecimals_ : 2;
    switch (p.type) {
      case 'C':
      case 'M': {
        // Only a program that is a single field instruction keeps the field's length; any
        // operation on text gives width 0.
        bool oneField = p.code.size() == 1 && (p.code[0].op == Op::FieldC || p.code[0].op == Op::FieldM);
        p.width = oneField ? static_cast<int>(p.code[0].length) : 0;
        break;
      }
      case 'D': p.width = 8; break;
      case 'L': p.width = 1; break;
      default: p.width = runningWidth_ >= p.decimals + 2 ? runningWidth_ : p.decimals + 11; break;
    }
    p.depth = static_cast<int>(depth_);
    // depth_ is the deepest the operand stack grew; the pool gets one blank-filled kSlotSize area
    // per level plus one, and the stack gets one cell per level.
    p.workPool.assign((depth_ + 1) * kSlotSize, ' ');
    p.stack.assign(depth_, Program::Cell{nullptr, 0, false, 0});
  }

 private:
  // The order of Kind matters: kind <= Unary separates the operators from the markers.
  struct Pending {
    // Binary and Unary are operators (they reduce); LParen and Call are markers.
    enum Kind { Binary, Unary, LParen, Call } kind;
    int precedence;
    Bin bin;  // Binary; for Unary: Minus, Plus or Not
    const FunctionInfo* function;
    // For a Call: the number of commas seen so far.
    int argc;
  };

  // A token put back by name() is handed out before the lexer is read again. position_ follows the
  // end of each token taken, so an error points just past the token that caused it.
  Token take() {
    Token t;
    if (hasLookahead_) {
      t = std::move(lookahead_);
      hasLookahead_ = false;
    } else {
      t = lexer_.next();
    }
    position_ = t.end;
    return t;
  }

  // The message goes into the context; compile() puts the excerpt of the text around it.
  [[noreturn]] void fail(std::string message = "Syntax error") {
    // compile() catches this and builds the excerpt from the position and the message.
    throw EngineFailure{errc::kExpressionSyntax, std::move(message), FailureSource::Expression, position_};
  }

  void push(const Pending& p) {
    pending_.push_back(p);
    checkStack();
  }
  void checkStack() {
    // Both stacks count against the one limit.
    if (pending_.size() + types_.size() > kParseStackLimit) fail("Parser_stack_overflow");
  }

  void pushType(char type) {
    types_.push_back(type);
    // depth_ keeps the peak size, which finish() uses to size the run-time buffers.
    depth_ = std::max(depth_, types_.size());
    checkStack();
  }

  Instruction& emit(Op op, std::size_t slot) {
    // The slot is the operand-stack index that receives the instruction's result; callers fill in
    // the other fields through the returned reference.
    Instruction ins{};
    ins.op = op;
    ins.slot = static_cast<std::uint16_t>(slot);
    program_.code.push_back(ins);
    return program_.code.back();
  }

  // Called for every token that is not a field reference; it clears the running width and stops
  // the decimals from following a field.
  void literalSeen() {
    runningWidth_ = 0;
    otherTokens_ = true;
  }

  // AND and OR are written as names, and they count as other tokens for the width and decimals
  // rules.
  bool logicalOperator(const Token& t, Bin& b) {
    if (t.kind != Tok::Name) return false;
    Keyword k = findKeyword(t.name);
    if (k != Keyword::And && k != Keyword::Or) return false;
    literalSeen();
    b = k == Keyword::And ? Bin::And : Bin::Or;
    return true;
  }

  // One token where an operand may start; returns whether an operator is
  // expected next (false after a prefix operator, "(" or a call's "(").
  bool operand(Token& t) {
    switch (t.kind) {
      case Tok::Number: {
        literalSeen();
        // The value takes the new top slot, types_.size() before the push.
        emit(Op::PushNumber, types_.size()).number = t.number;
        pushType('N');
        return true;
      }
      case Tok::String: {
        literalSeen();
        Instruction& ins = emit(Op::PushText, types_.size());
        // All literal texts share one pool; the instruction holds the offset and length of its
        // text there.
        ins.offset = static_cast<std::uint32_t>(program_.literals.size());
        ins.length = static_cast<std::uint32_t>(t.text.size());
        program_.literals.append(t.text);
        pushType('C');
        return true;
      }
      case Tok::LParen: push({Pending::LParen, 0, Bin::Or, nullptr, 0}); return false;
      // Prefix minus and plus bind at 9, above every binary operator; false tells run() that an
      // operand must still follow.
      case Tok::Minus: push({Pending::Unary, 9, Bin::Minus, nullptr, 0}); return false;
      case Tok::Plus: push({Pending::Unary, 9, Bin::Plus, nullptr, 0}); return false;
      case Tok::Name: return name(t);
      default: fail();
    }
  }

  bool name(Token& t) {
    // A name is a call only when it names a known function and a parenthesis follows; an unknown
    // name before ( is tried as a field or keyword.
    if (t.callFollows) {
      if (const FunctionInfo* f = findFunction(t.name)) {
        literalSeen();
        take();  // the "("
        Token next = take();
        // The token after ( is read to spot an empty argument list; otherwise it is put back as
        // lookahead and read by run() in operand position.
        if (next.kind == Tok::RParen) {
          finishCall(*f, 0);
          return true;
        }
        push({Pending::Call, 0, Bin::Or, f, 0});
        lookahead_ = std::move(next);
        hasLookahead_ = true;
        return false;
      }
    }
    // Fields are tried before keywords, so a field with the same name as a keyword takes
    // precedence.
    if (field(t.name)) return true;
    switch (findKeyword(t.name)) {
      case Keyword::True:
      case Keyword::False:
        literalSeen();
        // TRUE pushes 1 and FALSE pushes 0.
        emit(Op::PushLogical, types_.size()).number = findKeyword(t.name) == Keyword::True ? 1 : 0;
        pushType('L');
        return true;
      case Keyword::Not:
        literalSeen();
        // NOT is a prefix operator at 9; its operand is checked to be logical when it is reduced.
        push({Pending::Unary, 9, Bin::Not, nullptr, 0});
        return false;
      // A name that is not a field, function or keyword is a syntax error.
      default: fail();
    }
  }

  // A field of the current work area, or alias->field; false when the name is
  // no field and has no alias (it may still be a keyword).
  bool field(const std::string& name) {
    // With an alias, the first work area in ascending order whose alias matches (ignoring case) is
    // used, and a missing alias or field is an error. Without an alias only the current work area
    // is searched, and a miss returns false so keywords can be tried.
    const WorkArea* wa = nullptr;
    std::string_view fieldName = name;
    auto arrow = name.find("->");
    if (arrow != std::string::npos) {
      std::string_view alias = std::string_view(name).substr(0, arrow);
      fieldName = std::string_view(name).substr(arrow + 2);
      for (int n = 1; n < Engine::kWorkAreas && !wa; ++n) {
        const WorkArea* candidate = engine_.area(n);
        if (candidate && sameText(candidate->alias, alias)) wa = candidate;
      }
      if (!wa) fail();
    } else {
      // If no table is open in the current work area, the name is not a field.
      wa = engine_.area(engine_.currentWorkArea());
      if (!wa) return false;
    }
    const auto& fields = wa->header.fields;
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == fieldName; });
    if (it == fields.end()) {
      if (arrow != std::string::npos) fail();
      return false;
    }
    Op op;
    char type;
    switch (it->type) {
      case 'C': op = Op::FieldC, type = 'C'; break;
      case 'N':
      case 'F':
        op = Op::FieldN, type = 'N';
        // numericFields_ counts N and F references; fieldDecimals_ holds the decimals of the
        // latest one and is used only when the count ends at 1.
        ++numericFields_;
        fieldDecimals_ = it->decimals;
        break;
      case 'D': op = Op::FieldD, type = 'D'; break;
      case 'L': op = Op::FieldL, type = 'L'; break;
      case 'M': op = Op::FieldM, type = 'M'; break;
      default: fail();
    }
    Instruction& ins = emit(op, types_.size());
    // The instruction refers to the work area found now, together with the field's offset and
    // length in its record.
    ins.area = wa;
    ins.offset = it->offset;
    ins.length = it->length;
    // The running width follows the latest field: for NAME+CITY it ends as CITY's length.
    runningWidth_ = it->length;
    pushType(type);
    return true;
  }

  template <class Pred>
  void reduceWhile(Pred pred) {
    while (!pending_.empty() && pred(pending_.back())) {
      Pending p = pending_.back();
      pending_.pop_back();
      if (p.kind == Pending::Unary) {
        reduceUnary(p.bin);
      } else {
        reduceBinary(p.bin);
      }
    }
  }

  // Works in place on the top operand type. Unary plus only checks for N and emits nothing; minus
  // emits Negate on the same slot.
  void reduceUnary(Bin which) {
    if (types_.empty()) fail();
    char t = types_.back();
    if (which == Bin::Not) {
      if (t != 'L') fail("PARSER:Type mismatch in expression \".NOT.\"");
      emit(Op::Not, types_.size() - 1);
    } else if (t != 'N') {
      fail(which == Bin::Minus ? "PARSER:Type mismatch in expression \"Unary -\""
                               : "PARSER:Type mismatch in expression \"Unary +\"");
    } else if (which == Bin::Minus) {
      emit(Op::Negate, types_.size() - 1);
    }
  }

  // The result goes into the left operand's slot: with N, N on the stack, the operator is emitted
  // at slot 0 and one N remains.
  void reduceBinary(Bin b) {
    if (types_.size() < 2) fail();
    char r = types_.back();
    char l = types_[types_.size() - 2];
    Op op;
    char result;
    // For DATE+1 the rule gives AddN with result type D.
    if (!typeRule(b, l, r, op, result)) fail(std::string("PARSER:Type mismatch in expression \"") + spelling(b) + "\"");
    types_.pop_back();
    emit(op, types_.size() - 1);
    types_.back() = result;
  }

  // The arguments are the top argc operand types. If no signature has that argument count, it is a
  // syntax error; if one does but with other types, it is a type mismatch. When several signatures
  // match, the last one is used.
  void finishCall(const FunctionInfo& f, int argc) {
    if (static_cast<int>(types_.size()) < argc) fail();
    const Signature* arity = nullptr;
    const Signature* match = nullptr;
    const std::size_t first = types_.size() - static_cast<std::size_t>(argc);
    for (int s = 0; s < f.signatureCount; ++s) {
      const Signature& sig = f.signatures[s];
      if (sig.argc != argc) continue;
      arity = &sig;
      if (std::equal(sig.args, sig.args + argc, types_.begin() + static_cast<std::ptrdiff_t>(first))) match = &sig;
    }
    if (!arity) fail();
    if (!match) fail(std::string("PARSER:Type mismatch in function \"") + f.name + "\"");
    // The call writes its result to the first argument's slot, and its result type replaces the
    // argument types.
    Instruction& ins = emit(f.op, first);
    ins.argc = static_cast<std::uint8_t>(argc);
    // The Deleted and Recno instructions are bound to the work area that is current at compile
    // time.
    if (f.op == Op::Deleted || f.op == Op::Recno) ins.area = engine_.area(engine_.currentWorkArea());
    types_.resize(first);
    pushType(match->result);
  }

  Engine& engine_;
  Lexer lexer_;
  Program& program_;
  Token lookahead_;
  bool hasLookahead_ = false;
  std::size_t position_ = 0;
  std::vector<Pending> pending_;
  std::vector<char> types_;
  std::size_t depth_ = 0;
  int numericFields_ = 0;
  int fieldDecimals_ = 0;
  bool otherTokens_ = false;
  int runningWidth_ = 0;
};

// Codes within the engine's range of expression errors.
bool isExpressionError(int code) {
  return code >= errc::kFirstExpressionError && code <= errc::kLastExpressionError;
}

}  // namespace

CompiledExpr::CompiledExpr(std::unique_ptr<Program> program) : program_(std::move(program)) {}
CompiledExpr::~CompiledExpr() = default;

const std::string& CompiledExpr::text() const {
  return program_->text;
}
char CompiledExpr::type() const {
  return program_->type;
}
int CompiledExpr::width() const {
  return program_->width;
}
int CompiledExpr::decimals() const {
  return program_->decimals;
}

// Returns nullptr after reporting through the engine for text that is too long, a compile error
// with its excerpt, or running out of memory. A date format given in settings overrides the one
// derived from the system's short date pattern.
std::unique_ptr<CompiledExpr> CompiledExpr::compile(Engine& engine, std::string_view text,
                                                    const ExprSettings& settings) {
  // An expression error left by an earlier compile is cleared first; other errors stay.
  if (isExpressionError(engine.dbfError())) engine.reportError(0, {});
  // Longer text is refused rather than cut: a cut expression could compile to a
  // different condition than the one the user wrote.
  if (text.size() > kMaxExpressionLength) {
    engine.reportError(errc::kExpressionTooLong, "Expression is too long [AssignExpr]");
    return nullptr;
  }
  try {
    auto program = std::make_unique<Program>();
    program->engine = &engine;
    program->text.assign(text);
    program->dateFormat =
        settings.dateFormat ? *settings.dateFormat : DateFormat::fromSystemPattern(engine.settings().shortDateFormat);
    program->centuryStart = settings.centuryStart;
    Compiler compiler(engine, text, *program);
    try {
      // Only run() is inside this handler, so only its failures carry a text position into the
      // excerpt.
      compiler.run();
    } catch (const EngineFailure& f) {
      engine.reportError(f.code, compileErrorContext(text, f.position, f.context));
      return nullptr;
    }
    compiler.finish();
    return std::unique_ptr<CompiledExpr>(new CompiledExpr(std::move(program)));
  } catch (const std::bad_alloc&) {
    // Any allocation failure in setup, compiling or finish() ends up here.
    engine.reportError(errc::kOutOfMemory, " [AssignExpr]");
    return nullptr;
  }
}

// Returns 0 for a logical expression, kNotLogical for one of another type, kEmptyExpression for
// blank text, or else the compile error's code. The error trap is off while compiling and is
// turned back on only if it was on; the reported error is cleared before returning.
int validLogicalExpr(Engine& engine, std::string_view text, const ExprSettings& settings) {
  // npos + 1 is 0: a text of blanks trims to nothing.
  std::string_view trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
  if (trimmed.empty()) return errc::kEmptyExpression;
  bool trapWasOn = engine.errorTrapOff();
  auto compiled = CompiledExpr::compile(engine, trimmed, settings);
  // The code is read before the reportError below clears it.
  int code = compiled ? (compiled->type() == 'L' ? 0 : errc::kNotLogical) : engine.dbfError();
  if (trapWasOn) engine.errorTrapOn();
  engine.reportError(0, {});
  return code;
}

}  // namespace shelvix::storage::expr
