/*
 * Maps each screen id to the name the program uses for it, runs a creation callback over the fixed
 * start-up order, and turns an engine error code into a process exit status.
 */
#include "catalog/app/startup.h"

namespace shelvix::catalog {

const char* screenName(ScreenId id) {
  switch (id) {
    case ScreenId::MainScreen: return "mainscreen";
    case ScreenId::AboutBox: return "AboutBrevant";
    case ScreenId::TableHolder: return "dbform";
    case ScreenId::CompanyScreen: return "companyscreen";
    case ScreenId::BookScreen: return "bookscreen";
    case ScreenId::GridScreen: return "gridscreen";
    case ScreenId::GenreScreen: return "genrescreen";
    case ScreenId::DvdScreen: return "dvdscreen";
    case ScreenId::FilmGenreScreen: return "fgenrescreen";
    case ScreenId::RatingScreen: return "ratescreen";
  }
  return "";
}

void createScreens(const std::function<void(ScreenId)>& create) {
  for (ScreenId id : kStartupOrder) create(id);
}

int haltExitCode(int engineCode) {
  // Zero and negative codes become 1 and codes above 255 become 255, so -4 gives 1, 300 gives 255,
  // and 42 stays 42.
  if (engineCode < 1) return 1;
  return engineCode > 255 ? 255 : engineCode;
}

}  // namespace shelvix::catalog
