/*
 * Args takes options out of its argument list in place. flag, all and option erase the words they
 * match before any "--" separator, so positional, called last, sees only what is left. positional
 * skips the separator, rejects any remaining "--" word before it as an unknown option and checks
 * the count.
 */
#include "tools/dbf_tool/args.h"

#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace {
// Where the options end: at "--", or at the end.
std::size_t optionEnd(const std::vector<std::string>& args) {
  // Called again after each erasure, because removing words moves the separator's position.
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i] == "--") return i;
  return args.size();
}
}  // namespace

// Removes every occurrence, so a repeated flag is accepted and still returns true.
bool Args::flag(std::string_view name) {
  bool found = false;
  const std::string want = "--" + std::string(name);
  for (std::size_t i = 0; i < optionEnd(args_);) {
    if (args_[i] == want) {
      args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
    } else {
      ++i;
    }
  }
  return found;
}

std::vector<std::string> Args::all(std::string_view name) {
  std::vector<std::string> values;
  const std::string want = "--" + std::string(name);
  for (std::size_t i = 0; i < optionEnd(args_);) {
    const auto at = args_.begin() + static_cast<std::ptrdiff_t>(i);
    if (args_[i] == want) {
      // The value is the next word even when it starts with "--"; a name that is the last word
      // before the separator has no value and throws.
      if (i + 1 >= optionEnd(args_)) throw UsageError(want + " needs a value");
      values.push_back(args_[i + 1]);
      args_.erase(at, at + 2);
    } else if (args_[i].compare(0, want.size() + 1, want + "=") == 0) {
      values.push_back(args_[i].substr(want.size() + 1));
      args_.erase(at);
    } else {
      ++i;
    }
  }
  return values;
}

std::optional<std::string> Args::option(std::string_view name) {
  std::vector<std::string> values = all(name);
  if (values.empty()) return std::nullopt;
  // The last value wins: "--out a --out b" gives "b".
  return values.back();
}

const std::vector<std::string>& Args::positional(std::size_t min, std::size_t max, const char* usage) {
  const std::size_t end = optionEnd(args_);
  positional_.clear();
  for (std::size_t i = 0; i < args_.size(); ++i) {
    if (i == end) continue;  // the "--" itself
    // A single "-" or "-x" counts as a positional word, and so does every word after the
    // separator.
    if (i < end && args_[i].size() > 1 && args_[i][0] == '-' && args_[i][1] == '-')
      throw UsageError("unknown option \"" + args_[i] + "\" (usage: " + usage + ")");
    positional_.push_back(args_[i]);
  }
  if (positional_.size() < min || positional_.size() > max) throw UsageError(std::string("usage: ") + usage);
  return positional_;
}

}  // namespace shelvix::tools
