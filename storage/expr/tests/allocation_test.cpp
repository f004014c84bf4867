// Evaluation allocates nothing: this test program counts every allocation made
// through operator new while a compiled expression of every kind of
// instruction is evaluated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "storage/expr/tests/expr_fixture.h"

namespace {
// Global, so the replaced operator new can count it. It is reset after compiling and read after
// evaluating.
int allocations = 0;
}  // namespace

// Replaces the global operator new for the whole test program. A request for zero bytes asks
// malloc for one byte, so the result is not null whenever malloc succeeds.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both deletes free with std::free to match the malloc in operator new.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace shelvix::storage::expr::testing {
namespace {

TEST_F(ExprTest, EvaluationAllocatesNothing) {
  const char* const texts[] = {
      "UPPER(title) = 'SMITH' .AND. VAL(pricetxt) > 10",
      "LOWER(TRIM(author)) + '-' + LTRIM(STR(price, 10, 2)) + DTOC(when) + DTOS(when) + CDOW(when) + CMONTH(when)",
      "IIF(ok .OR. DELETED(), SUBSTR(title, 2, 5), LEFT(title, 3)) + RIGHT(author, 4) + SPACE(3) + CHR(65)",
      "REPLICATE(SOUNDEX(author), 3) + STUFF(letters, 2, 1, 'XY') - title",
      "AT('e', title) + ASC(author) + LEN(title) + MOD(qty, 2) + ROUND(rate, 2) + INT(price) + ABS(-qty) + "
      "MAX(price, qty) + MIN(price, qty) + DAY(when) + MONTH(when) + YEAR(when) + DOW(when) + RECNO()",
      "CTOD('01/02/03') < when .AND. DATE() > when .AND. 'ab' $ title .AND. title == title .AND. price ^ 2 > 1",
  };
  for (const char* text : texts) {
    auto c = CompiledExpr::compile(e_.engine, text, settings_);
    ASSERT_TRUE(c) << text << "\n" << e_->lastError().context;
    // Compilation may allocate; only the three evaluations are counted, and they reuse the same
    // work pool each time.
    allocations = 0;
    for (int i = 0; i < 3; ++i) (void)c->evaluate();
    EXPECT_EQ(allocations, 0) << text;
  }
}

}  // namespace
}  // namespace shelvix::storage::expr::testing
