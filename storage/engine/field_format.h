// Text forms of field values as they are stored in the record.
#pragma once

#include <string>

namespace shelvix::storage {

// `value` right-justified in `length` characters with `decimals` digits after the
// point ("." always); a field full of "*" when the text does not fit or the
// value is not a number.
std::string formatNumber(double value, int length, int decimals);

}  // namespace shelvix::storage
