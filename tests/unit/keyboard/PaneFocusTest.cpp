/*
 * Checks the rules for moving the keyboard between the panes of a window. listed turns the size
 * and visibility of the panes into an ordered list, next picks a target from such a list, and
 * route decides whether a key press should start a move at all. The functions get what they need
 * as arguments, so the tables can cover them without a window and in whatever order they are
 * called. Names are tested in both directions, because a pane must be found again from its own
 * name.
 */
#include <gtest/gtest.h>

#include "core/keyboard/PaneFocus.hpp"

namespace quova {
namespace {

using PaneFocus::KeyRoute;
using PaneFocus::NavKey;

// The defaults describe a pane that qualifies, so a case spells out only what it changes. The flag
// for being mapped comes after the size here but before it in Shown.
PaneFocus::Shown paneShown(FocusPane pane, int w = 240, int h = 400, bool mapped = true, bool keyView = true) {
  return {pane, mapped, w, h, keyView};
}

TEST(PaneFocus, NamesGoBothWays) {
  // Walking over order() covers a pane added there later without a change to this loop.
  for (auto pane : PaneFocus::order()) EXPECT_EQ(PaneFocus::fromName(PaneFocus::name(pane)), pane);
  EXPECT_EQ(PaneFocus::name(FocusPane::sidebar), "Sheets sidebar");
  EXPECT_EQ(PaneFocus::name(FocusPane::list), "Markups List");
  // Near misses in case, spacing and length show that the name has to match exactly.
  for (std::string_view other : {"", "drawing", "Markups list", "Drawing ", "Sheets"})
    EXPECT_EQ(PaneFocus::fromName(other), std::nullopt) << other;
}

TEST(PaneFocus, ListsTheDrawingAlwaysAndSidePanesLargerThanTwentyThatShow) {
  struct Case {
    const char* what;
    std::vector<PaneFocus::Shown> shown;
    std::vector<FocusPane> listed;
  };
  // Both sides must be larger than 20: the strip of 800 by 20 drops out because of its height
  // alone, while 21 by 21 stays. The drawing is not among the panes passed in, yet it appears in
  // each result, so the list is not empty even when nothing else shows.
  const std::vector<Case> cases = {
      {"every pane shows",
       {paneShown(FocusPane::sidebar), paneShown(FocusPane::strip, 800, 90), paneShown(FocusPane::properties), paneShown(FocusPane::list)},
       {FocusPane::sidebar, FocusPane::strip, FocusPane::drawing, FocusPane::properties, FocusPane::list}},
      {"nothing shows but the drawing", {}, {FocusPane::drawing}},
      {"a pane of 20 wide or 20 high is skipped, 21 is kept",
       {paneShown(FocusPane::sidebar, 20, 400), paneShown(FocusPane::strip, 800, 20), paneShown(FocusPane::list, 21, 21)},
       {FocusPane::drawing, FocusPane::list}},
      {"an unmapped pane is skipped", {paneShown(FocusPane::sidebar, 240, 400, false), paneShown(FocusPane::list)},
       {FocusPane::drawing, FocusPane::list}},
      {"Properties without a control that takes the keyboard is skipped",
       {paneShown(FocusPane::properties, 300, 400, true, false), paneShown(FocusPane::list)}, {FocusPane::drawing, FocusPane::list}},
      {"the order is fixed whatever order they come in",
       {paneShown(FocusPane::list), paneShown(FocusPane::properties), paneShown(FocusPane::sidebar)},
       {FocusPane::sidebar, FocusPane::drawing, FocusPane::properties, FocusPane::list}},
  };
  for (const auto& c : cases) EXPECT_EQ(PaneFocus::listed(c.shown), c.listed) << c.what;
}

TEST(PaneFocus, MovesToTheNeighbourAndWraps) {
  const std::vector<FocusPane> all = {FocusPane::sidebar, FocusPane::strip, FocusPane::drawing, FocusPane::properties, FocusPane::list};
  const std::vector<FocusPane> some = {FocusPane::drawing, FocusPane::list};
  struct Case {
    std::vector<FocusPane> listed;
    std::optional<FocusPane> current;
    bool forward;
    std::optional<FocusPane> target;
  };
  // A current pane that is missing from the list gives the same result as none at all: the first
  // pane going forward, the last going back. A list of one returns that same pane, and an empty
  // list returns no target, which a caller has to check before moving the focus.
  const std::vector<Case> cases = {
      {all, FocusPane::sidebar, true, FocusPane::strip},
      {all, FocusPane::properties, true, FocusPane::list},
      {all, FocusPane::list, true, FocusPane::sidebar},        // wraps at the end
      {all, FocusPane::sidebar, false, FocusPane::list},       // and at the start
      {all, FocusPane::drawing, false, FocusPane::strip},
      {all, std::nullopt, true, FocusPane::sidebar},    // no current pane: the first
      {all, std::nullopt, false, FocusPane::list},      // or the last
      {some, FocusPane::sidebar, true, FocusPane::drawing},    // current pane not listed
      {some, FocusPane::strip, false, FocusPane::list},
      {{FocusPane::drawing}, FocusPane::drawing, true, FocusPane::drawing},
      {{}, FocusPane::drawing, true, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PaneFocus::next(c.listed, c.current, c.forward), c.target)
        << (c.current ? PaneFocus::name(*c.current) : "none") << (c.forward ? " forward" : " back");
}

TEST(PaneFocus, RoutesTheNavigationKeys) {
  using M = KeyModifiers;
  struct Case {
    const char* what;
    NavKey key;
    M mods;
    bool inDocument;
    bool card;
    KeyRoute route;
  };
  // Modifiers are matched as a whole set and not by testing for Ctrl alone, which is why
  // Ctrl+Alt+Tab and Ctrl+F6 pass through. F6 moves without Ctrl, and Shift turns the direction
  // for both keys. The card changes two things: it stops the moves between panes and it takes
  // Escape. Outside a document even Ctrl+Tab passes.
  const std::vector<Case> cases = {
      {"Tab shows the rings and goes on", NavKey::tab, M::None, true, false, KeyRoute::showRings},
      {"Shift+Tab too", NavKey::tab, M::Shift, true, false, KeyRoute::showRings},
      {"Tab in a window of no document", NavKey::tab, M::None, false, false, KeyRoute::pass},
      {"Ctrl+Tab: next pane", NavKey::tab, M::Ctrl, true, false, KeyRoute::nextPane},
      {"Ctrl+Shift+Tab: previous pane", NavKey::tab, M::Ctrl | M::Shift, true, false, KeyRoute::previousPane},
      {"F6: next pane", NavKey::f6, M::None, true, false, KeyRoute::nextPane},
      {"Shift+F6: previous pane", NavKey::f6, M::Shift, true, false, KeyRoute::previousPane},
      {"Ctrl+Tab goes on while the card shows", NavKey::tab, M::Ctrl, true, true, KeyRoute::pass},
      {"F6 goes on while the card shows", NavKey::f6, M::None, true, true, KeyRoute::pass},
      {"Alt+Tab is the desktop's", NavKey::tab, M::Alt, true, false, KeyRoute::pass},
      {"Super+Tab is the desktop's", NavKey::tab, M::Super, true, false, KeyRoute::pass},
      {"Ctrl+Alt+Tab is left alone", NavKey::tab, M::Ctrl | M::Alt, true, false, KeyRoute::pass},
      {"Ctrl+F6 is left alone", NavKey::f6, M::Ctrl, true, false, KeyRoute::pass},
      {"Ctrl+Tab outside a document", NavKey::tab, M::Ctrl, false, false, KeyRoute::pass},
      {"Escape goes to a shown card", NavKey::escape, M::None, true, true, KeyRoute::cardEscape},
      {"Escape without a card goes on", NavKey::escape, M::None, true, false, KeyRoute::pass},
      {"any other key goes on", NavKey::other, M::Ctrl, true, true, KeyRoute::pass},
  };
  for (const auto& c : cases) EXPECT_EQ(PaneFocus::route(c.key, c.mods, c.inDocument, c.card), c.route) << c.what;
}

}  // namespace
}  // namespace quova
