// A subcommand's command-line arguments: options are taken out by name, and
// what is left are the positional arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shelvix::tools {

// A subcommand's arguments, from which options are taken one by one; what is
// left are the positional arguments. "--" ends the options.
class Args {
 public:
  Args(std::vector<std::string> args) : args_(std::move(args)) {}

  // Removes "--NAME" and says whether it was there.
  bool flag(std::string_view name);
  // Removes "--NAME VALUE" (or "--NAME=VALUE"); the last one given counts.
  std::optional<std::string> option(std::string_view name);
  // Removes every "--NAME VALUE" and returns the values in order.
  std::vector<std::string> all(std::string_view name);
  // The positional arguments, after every option was taken: throws UsageError
  // for an option nobody took and unless there are between `min` and `max`.
  const std::vector<std::string>& positional(std::size_t min, std::size_t max, const char* usage);

 private:
  std::vector<std::string> args_;
  std::vector<std::string> positional_;
};

}  // namespace shelvix::tools
