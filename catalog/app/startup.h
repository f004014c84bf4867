// The catalog's start-up order: every screen is created once, in this order, and
// lives until the program ends. The table holder comes third, so the main window
// and the about box exist before any table is opened (and can show its errors).
#pragma once

#include <array>
#include <functional>

namespace shelvix::catalog {

enum class ScreenId {
  MainScreen,
  AboutBox,
  TableHolder,
  CompanyScreen,
  BookScreen,
  GridScreen,
  GenreScreen,
  DvdScreen,
  FilmGenreScreen,
  RatingScreen,
};

inline constexpr std::array<ScreenId, 10> kStartupOrder = {
    ScreenId::MainScreen,      ScreenId::AboutBox,     ScreenId::TableHolder, ScreenId::CompanyScreen,
    ScreenId::BookScreen,      ScreenId::GridScreen,   ScreenId::GenreScreen, ScreenId::DvdScreen,
    ScreenId::FilmGenreScreen, ScreenId::RatingScreen,
};

// The name each screen goes by in the program (and in error texts).
const char* screenName(ScreenId id);

// Calls `create` for every screen in start-up order; stops at the first that
// throws (the exception passes on).
void createScreens(const std::function<void(ScreenId)>& create);

// The exit status of a program halted by the engine's error trap: the error
// code, clamped to 1..255 so that no shell reads a halt as success.
int haltExitCode(int engineCode);

}  // namespace shelvix::catalog
