// The navigator bar's logic: its ten buttons, which of them a dataset state
// allows, and what each does. The bar (nav_bar) only renders this.
#pragma once

#include <array>
#include <cstdint>

#include "storage/component/dataset.h"

namespace shelvix::catalog::controls {

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

inline constexpr std::array<NavButton, 10> kAllNavButtons = {
    NavButton::First,  NavButton::Prior, NavButton::Next, NavButton::Last,   NavButton::Insert,
    NavButton::Delete, NavButton::Edit,  NavButton::Post, NavButton::Cancel, NavButton::Refresh};

// A set of buttons, one bit per button in declaration order.
class NavButtonSet {
 public:
  constexpr NavButtonSet() = default;
  static constexpr NavButtonSet all() { return NavButtonSet(0x3FF); }
  // Insert, Delete, Edit, Post, Cancel, Refresh: for a screen that never moves.
  static constexpr NavButtonSet editingOnly() { return NavButtonSet(0x3F0); }
  constexpr bool has(NavButton b) const { return bits_ >> static_cast<int>(b) & 1; }
  constexpr NavButtonSet with(NavButton b) const { return NavButtonSet(bits_ | 1u << static_cast<int>(b)); }
  constexpr NavButtonSet without(NavButton b) const { return NavButtonSet(bits_ & ~(1u << static_cast<int>(b))); }

 private:
  constexpr explicit NavButtonSet(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

const char* navHint(NavButton b);   // "First record", ...
const char* navGlyph(NavButton b);  // the short text drawn on the button

struct NavContext {
  storage::DatasetState state = storage::DatasetState::Inactive;
  bool bof = true;
  bool eof = true;
  bool readOnly = false;
};

NavContext navContextOf(const storage::Dataset& dataset, bool readOnly);
// Whether the button can be pressed in that context.
bool navEnabled(NavButton b, const NavContext& c);
// Does what the button stands for (Delete marks the record; no question asked:
// the screens ask before, where they want to).
void navPerform(NavButton b, storage::Dataset& dataset);

}  // namespace shelvix::catalog::controls
