#include "setup/tools/sim_uninstaller.h"

#include "setup/core/definition_text.h"
#include "setup/core/uninstaller.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup::tools {

namespace {

// Started without a person to answer: questions take Yes, reports go nowhere.
class UnattendedPrompts final : public UninstallPrompts {
 public:
  bool confirm(const std::string&) override { return true; }
  void report(const std::string&) override {}
};

}  // namespace

void playUninstallers(platform::sim::SimPlatform& sim) {
  sim.setProgramBehaviour(
      [&sim](const std::string& program, const std::string& commandLine) -> std::optional<std::uint32_t> {
        const std::string name = upperAnsi(program.substr(program.rfind('\\') + 1));
        if (name.rfind("UNINSTALL-", 0) != 0) return std::nullopt;
        // The arguments follow the program's path, quoted or not.
        std::string arguments;
        if (!commandLine.empty() && commandLine[0] == '"') {
          const auto close = commandLine.find('"', 1);
          arguments = close == std::string::npos ? std::string() : commandLine.substr(close + 1);
        } else {
          const auto exe = findNoCase(commandLine, ".EXE");
          arguments = exe == std::string::npos ? std::string() : commandLine.substr(exe + 4);
        }
        UnattendedPrompts prompts;
        const auto result = runUninstall(sim, parseUninstallCommand(arguments), prompts);
        // The uninstaller program exits with the result's number (2: failed).
        return static_cast<std::uint32_t>(result);
      });
}

}  // namespace shelvix::setup::tools
