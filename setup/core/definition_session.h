// Reading the definition file the way the setup does at start-up: load (and decode),
// locate the sections, first reading, find the system folders, line pass, second
// reading. Start-up (core/startup.h) runs the steps one by one with its checks
// (Windows version, rights, prerequisites) between them; runDefinitionReadings runs
// them back to back for the tools and the headless install.
#pragma once

#include <optional>
#include <string>

#include "setup/core/definition_cipher.h"
#include "setup/core/definition_lists.h"
#include "setup/core/language_text.h"
#include "setup/core/line_store.h"
#include "setup/core/notices.h"
#include "setup/core/placeholders.h"
#include "setup/core/sections.h"
#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

inline constexpr const char* kDefinitionFileName = "QMXset.dat";

struct DefinitionRunInput {
  platform::Platform* platform = nullptr;  // required
  UserNotices* notices = nullptr;          // required
  const LanguageText* text = nullptr;      // null: the English texts
  CipherSettings cipher = CipherSettings::fromBuild();
  std::string setupFolder;  // without trailing "\"
  std::string switches;
  // The file's bytes when the caller has them; otherwise <setupFolder>\QMXset.dat is read.
  std::optional<std::string> bytes;
};

struct DefinitionRun {
  bool ended = false;  // a message ended setup (it is the last notice shown)
  bool enciphered = false;
  bool needsRights = false;
  LineStore lines;
  SectionTable sections;
  SetupSettings settings;
  DefinitionLists lists;
  SystemFolders folders;
};

DefinitionRun runDefinitionReadings(const DefinitionRunInput& input);

// The steps, in the order start-up takes them. Each returns Ended (and sets
// run.ended) when a message ended setup.
// Load, locate the sections, first reading.
ReadOutcome readDefinitionFirst(const DefinitionRunInput& input, DefinitionRun& run);
// Program Files and Common Files in the registry view start-up selected, then the
// placeholder line pass; `administrator` as start-up decided it. The Temp, Windows
// and System folders must be in run.folders already.
ReadOutcome replaceDefinitionFolders(const DefinitionRunInput& input, DefinitionRun& run, bool administrator);
// The second reading: every key again, the final checks, the lists.
ReadOutcome readDefinitionSecond(const DefinitionRunInput& input, DefinitionRun& run);

// The load step alone: fills the store (decoded when enciphered). Ended when the file
// cannot be read or holds more lines than the format numbers.
ReadOutcome loadDefinition(const DefinitionRunInput& input, const ReadingContext& ctx, DefinitionRun& run);

}  // namespace shelvix::setup
