// The welcome splash: its two captions, their font size, and the fade of its
// background that runs before the interface opens; and the start-up sound.
#pragma once

#include <string>
#include <vector>

#include "setup/core/language_text.h"
#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct SplashCaptions {
  std::string welcome;   // string 1, "Welcome to"
  std::string title;     // the program name, with its version when WELCOMEVERSION: is on
  int pointSize = 0;     // 0: the form's own size; else both labels use it
  bool english = false;  // the language's string 1 could not be shown: English instead
};

// `languageBlock` is the block number of the chosen language (English is 101).
SplashCaptions splashCaptions(const SetupSettings& settings, const LanguageText& language, int languageBlock);

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The fade, one colour per 100 ms tick, from its first colour: when it returns false
// the fade is over and the launch follows 1500 ms later.
class SplashFade {
 public:
  static constexpr int kTickMs = 100;
  static constexpr int kLaunchDelayMs = 1500;
  Rgb colour() const { return colour_; }
  // Moves one tick on; false (colour unchanged) once the fade has ended.
  bool tick();
  bool done() const;

 private:
  Rgb colour_{231, 228, 215};
};

// The sound start-up plays, when AUDIOPLAY: is on in a normal run: audio.wav in the
// setup folder through the system sound player, else audio.mp3 through the media
// control interface ("play <short path>", " REPEAT" with AUDIOLOOP:). True when a
// sound was started.
bool startSound(platform::Platform& p, const SetupSettings& settings, const std::string& setupFolder);

// Whether the sound starts with the splash (SHOWWELCOME:) or once the setup's
// window has loaded, or not at all.
enum class SoundMoment { Never, WithSplash, WithWindow };
SoundMoment soundMoment(const SetupSettings& settings);

}  // namespace shelvix::setup
