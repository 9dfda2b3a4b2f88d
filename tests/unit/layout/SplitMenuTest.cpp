// The split view's routing of engine calls, the second pane's read-only documents, and the View ▸
// Split View menu with its validation and actions.
#include <gtest/gtest.h>

#include "core/document/SplitDocuments.hpp"
#include "core/layout/SplitMenu.hpp"
#include "core/layout/SplitTarget.hpp"
#include "core/shell/Commands.hpp"

namespace quova {
namespace {

// The target is read from the script text alone, without any split state. fit() is therefore
// `focused` here, and sending it to both panes while sync is off is added by SplitFlow::routeCall.
TEST(SplitTarget, TheCalledFunctionDecidesThePane) {
  // Spaces, newlines and opening brackets before the call are skipped. The name has to be followed
  // by its bracket, which also keeps goTo from matching goToOutline.
  const struct {
    const char* js;
    SplitTarget target;
  } cases[] = {
      {"window.quova.undo()", SplitTarget::focused},
      {"  \n((window.quova.fit()", SplitTarget::focused},
      {"\twindow.quova.fit()", SplitTarget::primary},  // a tab stops the skipping
      {"window.quova.fitWidth()", SplitTarget::focused},
      {"window.quova.goToOutline([1])", SplitTarget::focused},
      {"window.quova.followLink('a')", SplitTarget::focused},
      {"window.quova.setAuthor([\"A\"][0])", SplitTarget::both},
      {"window.quova.standards.set({})", SplitTarget::both},
      {"window.quova.standards?.set({})", SplitTarget::both},
      {"window.quova.requestThumbnails([0], 100)", SplitTarget::primary},
      {"window.quova.goTo", SplitTarget::primary},  // a name matches only as a call
      {"quova.goTo(1)", SplitTarget::primary},
      {"", SplitTarget::primary},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitRouting::splitTarget(c.js), c.target) << c.js;
}

TEST(SplitDocuments, TheSecondPaneReadsWholeDocumentsAndNeverWrites) {
  SplitDocuments docs;
  const std::string file = docs.registerFile("/drawings/A-101.pdf");
  // Only the latest data stays registered: the second registerData() makes the first id answer 404
  // below, while the registered file is still served.
  const std::string first = docs.registerData("%PDF first");
  const std::string snapshot = docs.registerData("%PDF second");
  EXPECT_EQ(file.size(), 36u);
  EXPECT_EQ(file, [&] {
    std::string upper = file;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }());

  // The method is matched without regard to case, and none at all counts as a read. Only the last
  // part of the path is looked up. The method is checked before the id, so POST to an unknown id
  // gives 403 and not 404.
  const struct {
    std::optional<std::string_view> method;
    std::string path;
    int status;
    std::string_view type;
    std::string text;
    const char* bytes;
    bool isFile;
  } cases[] = {
      {"GET", "/" + file, 200, SplitDocuments::pdfType, "", nullptr, true},
      {"get", "/" + file, 200, SplitDocuments::pdfType, "", nullptr, true},
      {std::nullopt, "/" + file, 200, SplitDocuments::pdfType, "", nullptr, true},
      {"GET", "/other/host/" + file, 200, SplitDocuments::pdfType, "", nullptr, true},
      {"GET", "/" + snapshot, 200, SplitDocuments::pdfType, "", "%PDF second", false},
      {"GET", "/" + first, 404, SplitDocuments::textType, "not found", nullptr, false},
      {"GET", "/NOPE", 404, SplitDocuments::textType, "not found", nullptr, false},
      {"PUT", "/" + file, 403, SplitDocuments::textType, std::string(SplitDocuments::refusal), nullptr, false},
      {"HEAD", "/" + file, 403, SplitDocuments::textType, std::string(SplitDocuments::refusal), nullptr, false},
      {"POST", "/NOPE", 403, SplitDocuments::textType, std::string(SplitDocuments::refusal), nullptr, false},
      // The web view's cross-origin check before a read or a refused write: allowed, so the page sees the answer.
      {"OPTIONS", "/" + file, 200, SplitDocuments::textType, "", nullptr, false},
  };
  for (const auto& c : cases) {
    auto a = docs.answer(c.method, c.path);
    std::string label = std::string(c.method.value_or("(none)")) + " " + c.path;
    EXPECT_EQ(a.status, c.status) << label;
    EXPECT_EQ(a.contentType, c.type) << label;
    EXPECT_EQ(a.text, c.text) << label;
    // Both sides become optional strings, so the contents are compared and not the pointers, and a
    // missing body differs from an empty one.
    EXPECT_EQ(a.bytes ? std::optional<std::string>(*a.bytes) : std::nullopt,
              c.bytes ? std::optional<std::string>(c.bytes) : std::nullopt)
        << label;
    EXPECT_EQ(a.file.has_value(), c.isFile) << label;
    // OPTIONS also answers 200, so this flag is what tells it from a served document.
    EXPECT_EQ(a.preflight, std::string_view(c.method.value_or("")) == "OPTIONS") << label;
  }
  EXPECT_EQ(SplitDocuments::refusal.size(), 78u);
}

// Builds the menu state for one open window. `doc` has to be given a value before its fields are
// set, as it is empty in a default MenuState, which is the "no document" case below.
MenuState withDocument(bool hasFile, SplitSnapshot split = {}) {
  MenuState s;
  s.anyWindow = true;
  s.doc = DocSnapshot{};
  s.doc->hasFile = hasFile;
  s.doc->split = split;
  return s;
}

TEST(SplitMenu, ItemsFollowTheSplitViewOfTheFocusedDocument) {
  auto registry = CommandRegistry::standard();
  // `open` has neither an offset nor another file, so Reset Offset and Show This Document stay
  // disabled; `moved` adds both and enables them. Opening another file needs only a document with
  // a file, even while the split is closed.
  SplitSnapshot open;
  open.open = true;
  open.orientation = "horizontal";
  SplitSnapshot moved = open;
  moved.offsetMoved = true;
  moved.otherFile = true;
  moved.sync = true;

  const char* ids[] = {"splitOrientation",  "toggleSplit", "toggleSplitSync", "toggleSplitSyncSheets", "nudgeSplit",
                       "resetSplitOffset", "openInSecondPane", "showThisInSecondPane"};
  const struct {
    const char* name;
    MenuState state;
    std::vector<bool> enabled;  // in the order of `ids`
    std::string choice;
  } cases[] = {
      {"no document", MenuState{}, {false, false, false, false, false, false, false, false}, ""},
      {"no file", withDocument(false), {false, false, false, false, false, false, false, false}, ""},
      {"closed", withDocument(true), {true, true, false, false, false, false, true, false}, "off"},
      {"open", withDocument(true, open), {true, true, true, true, true, false, true, false}, "horizontal"},
      {"moved, other file", withDocument(true, moved), {true, true, true, true, true, true, true, true}, "horizontal"},
  };
  for (const auto& c : cases) {
    // Each row's `enabled` list needs one entry for every id, since it is read by the same index.
    for (size_t i = 0; i < std::size(ids); ++i)
      EXPECT_EQ(registry.validate(ids[i], c.state).enabled, c.enabled[i]) << c.name << ": " << ids[i];
    EXPECT_EQ(SplitMenu::orientationChoice(c.state), c.choice) << c.name;
  }
  // A closed split offers to open in the remembered orientation, and vertical when none has been
  // set. An open one offers to close, whatever its orientation.
  EXPECT_EQ(registry.validate("toggleSplit", withDocument(true)).title, "Split View (Vertical)");
  SplitSnapshot rememberedHorizontal;
  rememberedHorizontal.remembered = "horizontal";
  EXPECT_EQ(registry.validate("toggleSplit", withDocument(true, rememberedHorizontal)).title, "Split View (Horizontal)");
  EXPECT_EQ(registry.validate("toggleSplit", withDocument(true, open)).title, "Close Split View");
  EXPECT_EQ(registry.validate("toggleSplitSync", withDocument(true, moved)).checked, true);
  EXPECT_EQ(registry.validate("toggleSplitSync", withDocument(true, open)).checked, false);
  // Sheet sync is off in `moved`, and its document has no file here, so no check mark is shown.
  EXPECT_EQ(registry.validate("toggleSplitSyncSheets", withDocument(false, moved)).checked, false);
}

TEST(SplitMenu, TheSubmenuHoldsItsSixteenRowsInOrder) {
  MenuNode view = MenuNode::submenu("View");
  SplitMenu::add(view);
  // The listing starts with the children of "View", not with its own name. The sixteen rows are
  // thirteen commands and three separators, and their arguments have to stay readable by the
  // parsers, as nudgePair() does for "0,-1".
  EXPECT_EQ(menuListing(view), R"(Split View >
  Vertical  [splitOrientation vertical]
  Horizontal  [splitOrientation horizontal]
  Off  [splitOrientation off]
  ----
  Toggle Split View  [toggleSplit]  <Control>backslash
  ----
  Sync Pan and Zoom  [toggleSplitSync]
  Sync Sheets  [toggleSplitSyncSheets]
  Nudge Second Pane Left  [nudgeSplit -1,0]
  Nudge Second Pane Right  [nudgeSplit 1,0]
  Nudge Second Pane Up  [nudgeSplit 0,-1]
  Nudge Second Pane Down  [nudgeSplit 0,1]
  Reset Offset  [resetSplitOffset]
  ----
  Open Another File in Second Pane…  [openInSecondPane]
  Show This Document in Second Pane  [showThisInSecondPane]
)");
  EXPECT_EQ(SplitMenu::nudgePair("0,-1"), (std::pair<double, double>{0, -1}));
  // Text that is no pair, or no text, gives (0, 0) instead of an error. SplitFlow::nudge treats
  // that pair as a reset of the offset.
  EXPECT_EQ(SplitMenu::nudgePair("left"), (std::pair<double, double>{0, 0}));
  EXPECT_EQ(SplitMenu::nudgePair(std::nullopt), (std::pair<double, double>{0, 0}));
}

}  // namespace
}  // namespace quova
