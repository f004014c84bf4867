// What the readings of the definition file need from start-up, and how a reading
// ends the setup. A message that ends setup is shown through the notices first;
// the reading then unwinds with SetupEnded, which never leaves the reading API.
#pragma once

#include <string>

#include "setup/core/language_text.h"
#include "setup/core/notices.h"

namespace shelvix::setup {

struct ReadingContext {
  std::string setupFolder;   // without trailing "\"
  std::string switches;      // command-line switches
  std::string systemFolder;  // the System folder (Part of the placeholder step); may be empty
  bool windows64 = false;    // the setup runs on 64-bit Windows
  UserNotices* notices = nullptr;
  const LanguageText* text = nullptr;
};

enum class ReadOutcome { Continue, Ended };

// Thrown after an ending notice was shown; caught at the API boundary.
struct SetupEnded {};

// Shows the notice (endsSetup set) and throws SetupEnded.
[[noreturn]] void endSetup(const ReadingContext& ctx, Notice notice);
[[noreturn]] void endSetup(const ReadingContext& ctx, const std::string& text);
void showNotice(const ReadingContext& ctx, Notice notice);

// The texts of the reading step that more than one file uses.
inline constexpr const char* kMissingValuesMessage =
    "Setup Error: The Setup definition file is missing some of the values it needs. Setup aborted.";
inline constexpr const char* kMissingSectionsMessage =
    "Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> sections.  Setup aborted.";

// Runs a reading step: SetupEnded becomes Ended; any other failure (a number out of
// range, no memory) shows the missing-values message and becomes Ended.
template <typename Step>
ReadOutcome runReadingStep(const ReadingContext& ctx, Step&& step) {
  try {
    try {
      step();
      return ReadOutcome::Continue;
    } catch (const SetupEnded&) {
      return ReadOutcome::Ended;
    } catch (...) {
      endSetup(ctx, kMissingValuesMessage);
    }
  } catch (const SetupEnded&) {
    return ReadOutcome::Ended;
  }
}

}  // namespace shelvix::setup
