// The engine's link messages on a window made of records, and the operations on the selected link.
#include "core/links/LinkEditing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/links/LinkMenus.hpp"

using namespace quova;

namespace {

// Records what LinkEditing asks of its window. Scripts for the engine go to calls, drafts shown to
// sheets and the other effects to events; order can be compared within one list but not between
// them.
class FakeLinkWindow : public LinkWindow {
 public:
  std::vector<std::string> calls, events;
  std::vector<LinkDraft> sheets;
  // Sheet indices start at 0, so with three pages the last one is 2.
  long long page = 0, pages = 3;
  bool selected = false;
  std::string currentTool = "select";

  void call(const std::string& js) override { calls.push_back(js); }
  void markDirty() override { events.push_back("dirty"); }
  // Clears the flag as well as recording the event, so a test can check the resulting state and
  // the order of effects.
  void clearMarkupSelection() override {
    selected = false;
    events.push_back("markups deselected");
  }
  bool markupsSelected() const override { return selected; }
  void updateInspector() override { events.push_back("inspector"); }
  void updateStatus() override { events.push_back("status"); }
  void showLinkSheet(const LinkDraft& draft) override { sheets.push_back(draft); }
  void spaceAdded(const Json& message) override { events.push_back("space " + json::str(message, "name").value_or("")); }
  long long pageIndex() const override { return page; }
  long long pageCount() const override { return pages; }
  std::string tool() const override { return currentTool; }
};

// Messages enter through the router, as the engine's do, and reach the handlers of links. Members
// are built in the order they are declared, so links must stay last: it is given the other three.
class LinkEditingTest : public ::testing::Test {
 protected:
  void send(const std::string& type, Json body = Json::object()) {
    body["type"] = type;
    // A failed ASSERT leaves only this helper, and the test that called it goes on.
    ASSERT_TRUE(router.route(type, body)) << type;
  }
  FakeLinkWindow window;
  MessageRouter router;
  InMemorySettingsStore settings;
  LinkEditing links{window, router, settings};
};

}  // namespace

TEST_F(LinkEditingTest, ADrawnAreaProposesTheNextSheetInTheLastStyleUsed) {
  settings.set("linkBorder", "box");
  settings.set("linkColour", "#E5007D");
  // The proposal is the next sheet, held at the last one: 0 gives 1, while 2 of three sheets stays
  // 2.
  const std::pair<long long, long long> cases[] = {{0, 1}, {2, 2}};  // the current sheet, the target proposed
  for (auto [page, target] : cases) {
    window.page = page;
    // The message names no page, so the draft takes the window's current one.
    send("linkDrawn", {{"rect", {1, 2, 3, 4}}, {"markup", "m1"}});
    ASSERT_FALSE(window.sheets.empty());
    const auto& d = window.sheets.back();
    EXPECT_EQ(d.sheet, target);
    EXPECT_EQ(d.page, page);
    EXPECT_EQ(d.markup, "m1");
    EXPECT_EQ(d.border, "box");
    EXPECT_EQ(d.colour, "#E5007D");
    EXPECT_FALSE(d.id);
  }
  // With no sheets the last index would be -1, so the target is also kept from falling below 0.
  window.pages = 0;
  send("linkDrawn", {{"page", 0}, {"rect", {1, 2, 3, 4}}});
  EXPECT_EQ(window.sheets.back().sheet, 0) << "a document without sheets proposes sheet 0";
  const auto shown = window.sheets.size();
  send("linkDrawn", {{"page", 0}});
  EXPECT_EQ(window.sheets.size(), shown) << "without an area nothing opens";
}

TEST_F(LinkEditingTest, APickReturnsToTheParkedDraftOrLeavesItAsItWas) {
  send("linkTarget", {{"mode", "region"}});
  EXPECT_TRUE(window.sheets.empty()) << "nothing is parked";

  // The draft starts as a web link, so a pick that changes its kind is easy to tell from one that
  // leaves it alone.
  LinkDraft draft(0, {1, 1, 2, 2});
  draft.kind = "url";
  draft.url = "example.com";
  links.park(draft);
  // The cancelled flag wins over the page and mode sent with it: the draft comes back as a url
  // with sheet 0, and it is no longer parked.
  send("linkTarget", {{"cancelled", true}, {"page", 2}, {"mode", "region"}});
  ASSERT_EQ(window.sheets.size(), 1u);
  EXPECT_EQ(window.sheets[0].kind, "url");
  EXPECT_EQ(window.sheets[0].sheet, 0);
  EXPECT_FALSE(links.state().draft);

  links.park(draft);
  // A region pick replaces the kind too: the url draft becomes a sheet link to page 2 with the
  // picked rectangle.
  send("linkTarget", {{"page", 2}, {"mode", "region"}, {"view", {{"rect", {5, 6, 7, 8}}}}});
  ASSERT_EQ(window.sheets.size(), 2u);
  EXPECT_EQ(window.sheets[1].kind, "sheet");
  EXPECT_EQ(window.sheets[1].fit, "region");
  EXPECT_EQ(window.sheets[1].sheet, 2);
  EXPECT_EQ(window.sheets[1].region, (std::vector<double>{5, 6, 7, 8}));

  links.park(draft);
  // A view pick keeps the whole view object as the engine sent it.
  send("linkTarget", {{"page", 1}, {"mode", "view"}, {"view", {{"zoom", 1.5}}}});
  EXPECT_EQ(window.sheets[2].kind, "view");
  EXPECT_EQ(window.sheets[2].view, Json({{"zoom", 1.5}}));
}

TEST_F(LinkEditingTest, ASelectedLinkClearsTheMarkupSelectionAndItsOperationsAddressIt) {
  window.selected = true;
  send("linkSelection");
  EXPECT_TRUE(window.selected) << "no link selected: the markups stay selected";
  // The quote inside the id checks the escaping: ids reach the script as a JSON array indexed with
  // [0], which yields the string itself.
  send("linkSelection", {{"link", {{"id", "l\"1"}, {"page", 0}, {"rect", {1, 1, 2, 2}}, {"border", "box"}}}});
  EXPECT_FALSE(window.selected);
  // The first two events come from the message without a link, which still refreshes both
  // displays. For the real link the markups are deselected before the inspector and status are
  // updated, so these do not show the old selection.
  EXPECT_EQ(window.events, (std::vector<std::string>{"inspector", "status", "markups deselected", "inspector", "status"}));

  links.followSelected();
  links.setSelected({{"border", "underline"}});
  // remove() is sent without an id, unlike follow and update; editSelected() sends no script but
  // opens the sheet with the link's draft.
  links.removeSelected();
  links.editSelected();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"window.quova.links.follow([\"l\\\"1\"][0])",
                                                    "window.quova.links.update([\"l\\\"1\"][0], {\"border\":\"underline\"})",
                                                    "window.quova.links.remove()"}));
  ASSERT_EQ(window.sheets.size(), 1u);
  EXPECT_EQ(window.sheets[0].id, "l\"1");

  send("linkSelection");
  window.calls.clear();
  links.followSelected();
  links.setSelected({{"border", "box"}});
  EXPECT_TRUE(window.calls.empty()) << "follow and update need a selected link";
}

TEST_F(LinkEditingTest, HoverDirtyAndSpacesMessagesReachTheWindow) {
  send("linkHover", {{"text", "Go to A-201"}});
  EXPECT_EQ(links.state().hoverText, "Go to A-201");
  // A hover message without text clears the old text.
  send("linkHover");
  EXPECT_EQ(links.state().hoverText, "");
  send("links", {{"dirty", true}});
  send("links", {{"dirty", false}});
  EXPECT_EQ(std::count(window.events.begin(), window.events.end(), "dirty"), 1);

  window.page = 1;
  // The 3 in the list is not an object and is dropped, which leaves one space.
  send("spaces", {{"page", 1}, {"spaces", {{{"id", "s1"}}, 3}}});
  EXPECT_EQ(links.state().spaces.size(), 1u);
  send("spaces", {{"page", 2}, {"spaces", Json::array()}});
  // A page sent as text does not match sheet 1 either, so the empty list is ignored and the kept
  // space stays.
  send("spaces", {{"page", "1"}, {"spaces", Json::array()}});
  EXPECT_EQ(links.state().spaces.size(), 1u) << "another sheet's spaces are not kept";
  send("spaceAdded", {{"id", "s2"}, {"name", "Lobby"}});
  EXPECT_EQ(window.events.back(), "space Lobby");
}

TEST(LinkMenus, ShowLinksIsRememberedAndReachesEveryOpenDocument) {
  std::vector<std::string> sent;
  // The callback is kept beyond this call and refers to the local sent, so it must be reset before
  // the test ends.
  LinkMenus::setEveryDocument([&sent](const std::string& js) { sent.push_back(js); });
  InMemorySettingsStore settings;
  EXPECT_TRUE(LinkMenus::toggleShowLinks(settings));
  EXPECT_TRUE(settings.boolean("showLinks"));
  EXPECT_FALSE(LinkMenus::toggleShowLinks(settings));
  // The fallback of true shows that false was really stored: an absent key would read true here.
  EXPECT_FALSE(settings.boolean("showLinks", true));
  EXPECT_EQ(sent, (std::vector<std::string>{"window.quova.links.setVisible(true)", "window.quova.links.setVisible(false)"}));
  LinkMenus::setEveryDocument(nullptr);
}

TEST(LinkMenus, ShowLinksFollowsTheViewMenusShowMarkupsAndAddLinkNeedsOneSelectedMarkup) {
  // View holds the "Show Markups" item after which Show Links goes; the Markups menu has no such
  // anchor.
  MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("View", {MenuNode::item("Show Markups", "toggleMarkups"),
                                                                   MenuNode::item("Full Screen", "toggleFullScreen")}),
                                        MenuNode::submenu("Markups", {MenuNode::item("Lock", "lock")})});
  LinkMenus::addMenus(bar);
  auto titles = [](const MenuNode& menu) {
    std::vector<std::string> out;
    for (const auto& n : menu.children) out.push_back(n.title);
    return out;
  };
  EXPECT_EQ(titles(*bar.findSubmenu("View")), (std::vector<std::string>{"Show Markups", "Show Links", "Full Screen"}));
  EXPECT_EQ(titles(*bar.findSubmenu("Markups")), (std::vector<std::string>{"Lock", "Add Link to Markup\u2026"}))
      << "a menu without its anchor gets the item at its end";

  const Command* add = nullptr;
  for (const Command* c : LinkMenus::commands())
    if (c->id == "addLinkToMarkup") add = c;
  ASSERT_NE(add, nullptr);
  MenuState state;
  state.doc = DocSnapshot{};
  state.doc->hasFile = true;
  // Each case is ready, the number of selected markups, and whether the command is enabled: it
  // needs a ready document and exactly one markup.
  const std::tuple<bool, size_t, bool> cases[] = {{false, 1, false}, {true, 1, true}, {true, 2, false}, {true, 0, false}};
  for (auto [ready, selected, enabled] : cases) {
    state.doc->ready = ready;
    state.doc->selectedMarkups = selected;
    EXPECT_EQ(add->validate(state).enabled, enabled) << ready << " " << selected;
  }
}
