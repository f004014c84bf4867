// The command bar's rules: which pointer and key events choose a title. The
// record screens' Pack deletes records for good, so crossing the bar, sliding
// off a title or keys without Alt must never run a command.
#include "catalog/controls/command_bar.h"

#include <gtest/gtest.h>

#include "catalog/app/record_commands.h"

namespace shelvix::catalog::controls {
namespace {

using A = CommandBarAction;

CommandBarModel mainWindowBar() {
  return CommandBarModel({{"&File", true},
                          {"&Books", false},
                          {"&Dvd's", false},
                          {"&Maintenance", true},
                          {"&Reports", true},
                          {"&About", false},
                          {"&Help", false}});
}

CommandBarModel screenBar(RecordScreenKind kind) {
  std::vector<CommandBarTitle> titles;
  for (const auto& [command, caption] : recordScreenSpec(kind).menu) titles.push_back({caption, false});
  return CommandBarModel(std::move(titles));
}

TEST(CommandBar, CrossingTheBarOrSlidingOffATitleRunsNothing) {
  CommandBarModel bar = mainWindowBar();
  // The pointer travels over every title and away.
  for (int t : {0, 1, 2, 3, 4, 5, 6, -1, 6, 1}) EXPECT_EQ(bar.pointerMoved(t), A{}) << t;
  EXPECT_EQ(bar.hot(), 1);
  EXPECT_EQ(bar.pointerLeft(), A{});
  EXPECT_EQ(bar.hot(), -1);
  // Down on Books, up on Dvd's or outside the bar: nothing.
  EXPECT_EQ(bar.pointerPressed(1), A{});
  EXPECT_EQ(bar.pointerReleased(2), A{});
  EXPECT_EQ(bar.pointerPressed(1), A{});
  EXPECT_EQ(bar.pointerReleased(-1), A{});
  // A release with no press before it (the press opened a screen or a box).
  EXPECT_EQ(bar.pointerReleased(2), A{});
}

TEST(CommandBar, AClickRunsACommandAndAPressDropsAMenu) {
  CommandBarModel bar = mainWindowBar();
  EXPECT_EQ(bar.pointerPressed(1), A{});
  EXPECT_EQ(bar.pressed(), 1);
  EXPECT_EQ(bar.pointerReleased(1), (A{A::Run, 1}));
  EXPECT_EQ(bar.pressed(), -1);
  // Leaving while held down and coming back is still a click on the title.
  bar.pointerPressed(6);
  bar.pointerLeft();
  EXPECT_EQ(bar.pointerReleased(6), (A{A::Run, 6}));
  // Menus open on the press; their release does nothing more.
  EXPECT_EQ(bar.pointerPressed(3), (A{A::DropDown, 3}));
  EXPECT_EQ(bar.pointerReleased(3), A{});
  EXPECT_EQ(bar.pointerPressed(7), A{}) << "no such title";
}

TEST(CommandBar, OnlyAltWithTheAccessLetterChoosesByKey) {
  struct Case {
    RecordScreenKind kind;
    int key;
    bool alt, ctrl;
    A want;
  };
  const Case cases[] = {
      {RecordScreenKind::Book, 'P', true, false, {A::Run, 0}},  // "&Pack" comes before "&Print This Record"
      {RecordScreenKind::Book, 'r', true, false, {A::Run, 1}},  // either case
      {RecordScreenKind::Book, 'S', true, false, {A::Run, 2}},
      {RecordScreenKind::Book, 'L', true, false, {A::Run, 4}},
      {RecordScreenKind::Book, 'G', true, false, {A::Run, 5}},
      {RecordScreenKind::Book, 'P', false, false, {}},   // typing a "p" into a field
      {RecordScreenKind::Book, 'P', true, true, {}},     // AltGr, or Ctrl+Alt
      {RecordScreenKind::Book, 'X', true, false, {}},    // no such title
      {RecordScreenKind::Book, 0x13A, true, false, {}},  // F10 and other named keys
      {RecordScreenKind::Book, '&', true, false, {}},
      // "G&r&id": its letter is the first marked one, which "&Recall" has first.
      {RecordScreenKind::FilmGenre, 'R', true, false, {A::Run, 1}},
      {RecordScreenKind::FilmGenre, 'I', true, false, {}},
      {RecordScreenKind::FilmGenre, 'G', true, false, {A::Run, 3}},
      {RecordScreenKind::Rating, 'L', true, false, {A::Run, 3}},
  };
  for (const auto& c : cases) {
    CommandBarModel bar = screenBar(c.kind);
    EXPECT_EQ(bar.key(c.key, c.alt, c.ctrl), c.want) << static_cast<int>(c.kind) << " key " << c.key;
  }
  CommandBarModel main = mainWindowBar();
  EXPECT_EQ(main.key('M', true, false), (A{A::DropDown, 3}));
  EXPECT_EQ(main.key('D', true, false), (A{A::Run, 2}));
  EXPECT_EQ(main.accessLetter(2), 'D');
}

}  // namespace
}  // namespace shelvix::catalog::controls
