// The splash captions and fade, and the start-up sound.
#include "setup/core/splash.h"

namespace shelvix::setup {

SplashCaptions splashCaptions(const SetupSettings& s, const LanguageText& language, int languageBlock) {
  SplashCaptions c;
  c.welcome = language.text(1);
  if (c.welcome.find("??") != std::string::npos) {
    // The system font cannot show this language: English reads better than marks.
    c.welcome = LanguageText().text(1);
    c.english = true;
  }
  c.title = s.welcomeVersion ? s.name + s.version : s.name;
  if (languageBlock < 701 && c.title.size() > 23) {
    const auto n = c.title.size();
    c.pointSize = n <= 27 ? 20 : n <= 31 ? 18 : 16;
  }
  return c;
}

bool SplashFade::done() const {
  return colour_.red <= 110 && colour_.green < 160 && colour_.blue > 236;
}

bool SplashFade::tick() {
  if (done()) return false;
  if (colour_.red > 110) colour_.red -= 15;
  if (colour_.green >= 160) colour_.green -= 10;
  if (colour_.blue > 214) colour_.blue += 2;
  return true;
}

SoundMoment soundMoment(const SetupSettings& s) {
  if (!s.audioPlay || s.runMode != RunMode::Normal) return SoundMoment::Never;
  return s.showWelcome ? SoundMoment::WithSplash : SoundMoment::WithWindow;
}

bool startSound(platform::Platform& p, const SetupSettings& s, const std::string& setupFolder) {
  const std::string wave = setupFolder + "\\audio.wav";
  if (p.fileExists(wave)) return p.playWave(wave, s.audioLoop);
  const std::string mp3 = setupFolder + "\\audio.mp3";
  if (!p.fileExists(mp3)) return false;
  // The media control interface splits its command at blanks: the short form of
  // the path has none.
  const std::string path = p.shortPath(mp3).value_or(mp3);
  return p.mediaCommand("play " + path + (s.audioLoop ? " REPEAT" : ""));
}

}  // namespace shelvix::setup
