/*
 * Formats a number the way it is stored in a numeric field, right-justified with fixed decimals.
 */
#include "storage/engine/field_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace shelvix::storage {

std::string formatNumber(double value, int length, int decimals) {
  if (length <= 0) return {};
  // NaN, infinity and magnitudes of 1e300 or more become a field of stars before any formatting.
  if (!std::isfinite(value) || std::fabs(value) >= 1e300) return std::string(static_cast<std::size_t>(length), '*');
  std::vector<char> buf(static_cast<std::size_t>(length) + 350);
  int n = std::snprintf(buf.data(), buf.size(), "%*.*f", length, decimals, value);
  // Too wide for the field: 12345.6 with length 5 and 1 decimal gives "12345.6" (7 characters), so
  // "*****".
  if (n < 0 || n > length) return std::string(static_cast<std::size_t>(length), '*');
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace shelvix::storage
