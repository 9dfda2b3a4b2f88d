// Spaces on the native side: names, colours, the engine calls, the copy question and the menu items.
#include "core/spaces/Spaces.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include "core/foundation/InMemorySettingsStore.hpp"

using namespace quova;

// Just the ends are trimmed, so the line break in "Main\nHall" survives. This differs from the
// names typed for proposed rooms, where inner breaks become spaces. A blank name gives nullopt so
// that no rename is made from it.
TEST(SpacesTest, NamesAreTrimmedAndABlankNameChangesNothing) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"  Lobby \n", "Lobby"}, {"Main\nHall", "Main\nHall"}, {" \t\r\n", std::nullopt}, {"", std::nullopt}};
  for (const auto& [typed, want] : cases) EXPECT_EQ(Spaces::trimmedName(typed), want) << typed;
}

// The values are written as JSON inside the script text. Rename passes one array that a small
// function unpacks into two arguments, while remove hands over an array of ids as it is.
TEST(SpacesTest, CallsCarryTheirValuesAsJson) {
  EXPECT_EQ(Spaces::renameCall("s1", "Kitchen"), "((a) => window.quova.spaces.rename(a[0], a[1]))([\"s1\",\"Kitchen\"])");
  // A double quote in the name is escaped, so the brackets and semicolon after it remain part of
  // the string and do not end the call. The apostrophe needs no escape inside double quotes.
  EXPECT_EQ(Spaces::renameCall("s'1", "a\"b');x"), "((a) => window.quova.spaces.rename(a[0], a[1]))([\"s'1\",\"a\\\"b');x\"])");
  EXPECT_EQ(Spaces::removeCall("s1"), "window.quova.spaces.remove([\"s1\"])");
  EXPECT_EQ(Spaces::visibleCall(false), "window.quova.spaces.setVisible(false)");
}

// The value must be a string of a hash and six hex digits, and it is returned with its letters as
// written. For anything else nullopt leaves the choice of colour to the caller.
TEST(SpacesTest, AColourIsHashAndSixHexDigitsElseTheAccent) {
  // "00A86BB" has the right length of seven characters, so it fails purely for the missing hash,
  // as "#00G86B" does for the letter G.
  const std::pair<Json, std::optional<std::string>> cases[] = {{{{"colour", "#00a86B"}}, "#00a86B"},
                                                               {{{"colour", "#00A86"}}, std::nullopt},
                                                               {{{"colour", "00A86BB"}}, std::nullopt},
                                                               {{{"colour", "#00G86B"}}, std::nullopt},
                                                               {{{"colour", 3}}, std::nullopt},
                                                               {Json::object(), std::nullopt}};
  for (const auto& [space, want] : cases) EXPECT_EQ(Spaces::colourOf(space), want) << space.dump();
}

// The number is left out for exactly one space, and 0 takes the plural form like 3.
TEST(SpacesTest, TheCopyQuestionNamesTheSpacesAndTheSheet) {
  EXPECT_EQ(Spaces::copyQuestion(1, "A-101"), "Copy the space on A-101 to every other sheet?");
  EXPECT_EQ(Spaces::copyQuestion(3, "Sheet 3"), "Copy the 3 spaces on Sheet 3 to every other sheet?");
  EXPECT_EQ(Spaces::copyQuestion(0, "A-101"), "Copy the 0 spaces on A-101 to every other sheet?");
  // Just a whole number counts as copied. The text "3", the fraction 2.5 and a missing answer are
  // each read as 0, not converted.
  const std::pair<std::optional<Json>, long long> answers[] = {{Json(3), 3}, {Json(0), 0}, {Json("3"), 0}, {std::nullopt, 0}, {Json(2.5), 0}};
  for (const auto& [answer, n] : answers) EXPECT_EQ(Spaces::copiedCount(answer), n);
}

// Show needs a file, Create also needs the document to be ready, and Copy further needs at least
// one space on the sheet and at least two sheets, as there is otherwise nothing to copy or nowhere
// to put it.
TEST(SpacesTest, MenuItemsFollowTheDocumentItsReadinessItsSpacesAndItsSheets) {
  auto command = [](const std::string& id) {
    for (const Command* c : Spaces::commands())
      if (c->id == id) return c;
    // The cast gives both return statements the same type. A bare nullptr would make the deduced
    // return type of the lambda conflict.
    return static_cast<const Command*>(nullptr);
  };
  ASSERT_NE(command("toggleShowSpaces"), nullptr);
  // A default state has no document, and each command of the group has to accept that and report
  // itself disabled.
  MenuState none;
  for (const Command* c : Spaces::commands()) EXPECT_FALSE(c->validate(none).enabled) << c->id;

  // file, ready, spaces, sheets → show, copy, create
  const std::tuple<bool, bool, long long, long long, bool, bool, bool> cases[] = {
      {false, false, 0, 0, false, false, false}, {true, false, 2, 3, true, false, false}, {true, true, 0, 3, true, false, true},
      {true, true, 2, 1, true, false, true},      {true, true, 1, 2, true, true, true},
  };
  for (auto [file, ready, spaces, sheets, show, copy, create] : cases) {
    // The state is built anew for each row, because the sheet and read-only flags set further down
    // would otherwise carry over into the next one.
    MenuState s;
    s.doc = DocSnapshot{};
    s.doc->hasFile = file;
    s.doc->ready = ready;
    s.doc->spacesOnSheet = spaces;
    s.doc->pageCount = sheets;
    EXPECT_EQ(command("toggleShowSpaces")->validate(s).enabled, show);
    EXPECT_EQ(command("copySpacesToAll")->validate(s).enabled, copy) << spaces << " spaces, " << sheets << " sheets";
    EXPECT_EQ(command("createSpacesFromRooms")->validate(s).enabled, create);
    EXPECT_EQ(command("createSpacesFromRooms")->validate(s).tip, std::nullopt) << "no tip while it is not protected";
    // With another sheet shown in the window, Create Spaces from Rooms waits for it to go.
    s.doc->showsSheet = true;
    EXPECT_FALSE(command("createSpacesFromRooms")->validate(s).enabled);
    // A protected drawing takes no spaces: the item is disabled and says why.
    if (!file) continue;
    // The flag is cleared again so that the read-only flag alone accounts for the result. The
    // second row is not ready either, and the protection is still the reason given.
    s.doc->showsSheet = false;
    s.doc->readOnly = true;
    const Validation locked = command("createSpacesFromRooms")->validate(s);
    EXPECT_FALSE(locked.enabled);
    EXPECT_EQ(locked.tip, std::optional<std::string>(Spaces::readOnlyTip));
  }

  // The root of the menu tree has an empty title, and the bar has the View and Tools submenus that
  // the new items go into.
  MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("View", {MenuNode::item("Show Markups", "toggleMarkups"),
                                                                    MenuNode::item("Show Links", "toggleShowLinks"),
                                                                    MenuNode::item("Full Screen", "toggleFullScreen")}),
                                        MenuNode::submenu("Tools", {MenuNode::item("Snap", "toggleSnap")})});
  // Show Spaces must land directly behind Show Links, not at the end of View, whereas the two
  // Tools items follow what is already there.
  Spaces::addMenus(bar);
  std::vector<std::string> view, tools;
  for (const auto& n : bar.findSubmenu("View")->children) view.push_back(n.title);
  // Items without a title are passed over, so the comparison covers the named items and not how
  // they are divided.
  for (const auto& n : bar.findSubmenu("Tools")->children)
    if (!n.title.empty()) tools.push_back(n.title);
  EXPECT_EQ(view, (std::vector<std::string>{"Show Markups", "Show Links", "Show Spaces", "Full Screen"}));
  EXPECT_EQ(tools, (std::vector<std::string>{"Snap", "Copy Spaces to All Sheets", "Create Spaces from Rooms\u2026"}));
}

// The handlers are kept outside the test, beyond its local variables, so the test installs its own
// and has to take it away again.
TEST(SpacesTest, ShowingSpacesFlipsTheSettingAndTellsEveryDocument) {
  InMemorySettingsStore settings;
  std::vector<std::string> sent;
  // The handler holds a reference to the local list sent, which is gone once the test returns.
  Spaces::setHandlers({.everyDocument = [&sent](const std::string& js) { sent.push_back(js); }});
  // Nothing is stored yet and the first call returns true, so spaces count as hidden until the
  // setting is written. The return value is the new state, not the old.
  EXPECT_TRUE(Spaces::toggleShowSpaces(settings));
  EXPECT_FALSE(Spaces::toggleShowSpaces(settings));
  EXPECT_EQ(sent, (std::vector<std::string>{"window.quova.spaces.setVisible(true)", "window.quova.spaces.setVisible(false)"}));
  // The fallback passed is true, so reading false proves that the setting was really stored.
  EXPECT_FALSE(settings.boolean("showSpaces", true));
  // Replaces the handler before the list it refers to is destroyed. Without this, a later toggle
  // in the same process would write through a dangling reference.
  Spaces::setHandlers({});
}
