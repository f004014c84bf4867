#include "tools/dbf_tool/halt.h"

#include <iostream>
#include <memory>
#include <utility>

#include "storage/component/companion_path.h"
#include "storage/platform/file.h"

#include "tools/dbf_tool/console_text.h"

namespace shelvix::tools {

namespace {
// A lock refused by another program is asked for again every 10 ms for about
// ten seconds: far longer than any single write of ours holds it.
constexpr int kLockRetries = 1000;
constexpr double kLockRetryDelaySeconds = 0.01;
}  // namespace

std::string permissionProblem(const storage::EngineError& error) {
  constexpr std::uint16_t kAccessDenied = 5, kSemaphoreError = 1202;
  if (error.code != kAccessDenied && error.code != kSemaphoreError) return {};
  // The engine's contexts name the file after one of these openings.
  std::string file;
  for (const auto& [before, after] :
       {std::pair{"Failure to open ", " ["}, std::pair{"Cannot open/create: ", " Action="}, std::pair{"File:  ", " ["},
        std::pair{"Memo file not found: ", " ["}, std::pair{"SetIndexTo(", ")"}}) {
    const std::size_t at = error.context.find(before);
    if (at == std::string::npos) continue;
    const std::size_t from = at + std::char_traits<char>::length(before);
    const std::size_t to = error.context.find(after, from);
    if (to != std::string::npos) file = error.context.substr(from, to - from);
    break;
  }
  // "Problem opening memo file [USE(TABLE ALIAS ...)]" names the table only.
  if (file.empty() && error.context.find("memo file") != std::string::npos) {
    const std::size_t from = error.context.find("USE(");
    const std::size_t to = error.context.find(" ALIAS", from);
    if (from != std::string::npos && to != std::string::npos) {
      const std::string table = error.context.substr(from + 4, to - from - 4);
      file = storage::platform::findIgnoringCase(storage::companionPath(table, "DBT"));
      if (!storage::platform::fileExists(file))
        file = storage::platform::findIgnoringCase(storage::companionPath(table, "FPT"));
    }
  }
  if (file.empty()) return {};
  if (error.code == kAccessDenied) return "permission denied: " + file;
  // A semaphore file that exists but cannot be opened for writing, or one that
  // could not be made in a folder this user may not write.
  if (!storage::platform::fileExists(file))
    return "permission denied: " + file + " cannot be created (the folder is not writable)";
  std::unique_ptr<storage::platform::File> f;
  if (storage::platform::File::open(file, storage::platform::Access::ReadWrite, storage::platform::ShareMode::DenyNone,
                                    f) == kAccessDenied)
    return "permission denied: " + file + " cannot be written";
  return {};
}

void halt(const storage::EngineError& error) {
  std::cout.flush();
  std::cerr << storage::kProgramHaltedCaption << '\n' << messageToConsole(error.fullText()) << std::endl;
  // The engine's texts come from DOS days ("load SHARE.EXE before running
  // Windows"); what the user can act on is which file they may not use.
  const std::string problem = permissionProblem(error);
  if (!problem.empty()) std::cerr << "shelvix-dbf: " << problem << std::endl;
  throw Halt{kExitEngine};
}

void installErrorHandler(storage::Engine& engine) {
  engine.errorTrapOn();
  engine.callbacks().errorHandler = [](const storage::EngineError& error) { halt(error); };
  engine.settings().lockRetryCount = kLockRetries;
  engine.settings().lockRetryDelay = kLockRetryDelaySeconds;
}

void haltOnFailure(storage::Engine& engine, const char* what) {
  storage::EngineError error = engine.lastError();
  if (error.code == 0) {
    std::cout.flush();
    std::cerr << storage::kProgramHaltedCaption << '\n' << what << " failed" << std::endl;
    throw Halt{kExitEngine};
  }
  if (error.context.empty()) error.context = what;
  halt(error);
}

}  // namespace shelvix::tools
