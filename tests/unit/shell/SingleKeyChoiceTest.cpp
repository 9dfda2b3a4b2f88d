/*
 * Checks which drawing tool a single key press chooses. toolForKey takes the typed characters with
 * their modifiers, the focus state and a tool table, and returns the tool's id or nothing. The
 * table is a parameter, so user bindings are tested by passing another one.
 */
#include <gtest/gtest.h>

#include "core/shell/MenuKey.hpp"
#include "core/shell/SingleKeyChoice.hpp"

namespace quova {
namespace {

namespace M = KeyModifier;

// Three tools share "r" and differ in their modifier; a tool without a modifier listed expects the
// bare key.
const std::vector<KeyedTool> kChoiceTools{
    {"rectangle", "Rectangle", "r"},
    {"cloud", "Cloud", "r", M::Shift},
    {"ellipse", "Ellipse", "r", M::Alt},
    {"line", "Line", "l"},
    {"polyline", "Polyline", "l"},  // the same key as the line: the earlier tool wins
};

// The focus state in which keys choose tools; the third flag, the engine editing text, must be
// false and the others true.
KeyFocus drawing() { return {true, true, false, true}; }

TEST(SingleKeyChoice, KeysAndModifiers) {
  struct Case {
    std::string chars;
    unsigned mods;
    std::optional<std::string> tool;
  };
  // Letter case is not what selects the tool: "R" with Caps Lock is still the rectangle, and Shift
  // makes it the cloud. Ctrl or Super rules out a match, while Other is ignored. Text that is not
  // exactly one character chooses nothing.
  for (const auto& c : std::vector<Case>{
           {"r", M::None, "rectangle"},
           {"R", M::Shift, "cloud"},
           {"R", M::CapsLock, "rectangle"},
           {"R", M::Shift | M::CapsLock, "cloud"},
           {"r", M::Alt, "ellipse"},
           {"r", M::Ctrl, std::nullopt},
           {"r", M::Super, std::nullopt},
           {"R", M::Ctrl | M::Shift, std::nullopt},
           {"r", M::Other, "rectangle"},
           {"l", M::None, "line"},
           {"L", M::Shift, std::nullopt},
           {"x", M::None, std::nullopt},
           {"rr", M::None, std::nullopt},
           {"", M::None, std::nullopt},
       }) {
    EXPECT_EQ(toolForKey({c.chars, c.mods}, drawing(), kChoiceTools), c.tool) << c.chars << " " << c.mods;
  }
}

TEST(SingleKeyChoice, OnlyWhileTheDrawingHasTheFocus) {
  struct Case {
    KeyFocus focus;
    const char* where;
  };
  // Every row breaks at least one of the focus conditions, using a key that would otherwise choose
  // the rectangle.
  for (const auto& c : std::vector<Case>{
           {{false, false, false, false}, "no document"},
           {{true, false, false, true}, "a panel or another window"},
           {{true, true, true, true}, "the engine edits text"},
           {{true, true, false, false}, "a text field of the window"},
       }) {
    EXPECT_EQ(toolForKey({"r", M::None}, c.focus, kChoiceTools), std::nullopt) << c.where;
  }
}

TEST(SingleKeyChoice, UserBindingsReplaceDefaults) {
  // The rectangle rebound to "q": "r" no longer chooses it.
  std::vector<KeyedTool> tools{{"rectangle", "Rectangle", "q"}, {"cloud", "Cloud", "r", M::Shift}};
  EXPECT_EQ(toolForKey({"r", M::None}, drawing(), tools), std::nullopt);
  EXPECT_EQ(toolForKey({"q", M::None}, drawing(), tools), "rectangle");
}

}  // namespace
}  // namespace quova
