// The context menu's forms and enabled states, and what its markup items send.
#include "core/commands/ContextActions.hpp"
#include "core/commands/ContextMenuModel.hpp"
#include "core/shell/Commands.hpp"

#include "CommandFakes.hpp"

using namespace quova;
using test::CommandsTest;
using Entry = ContextMenuModel::Entry;

namespace {
// "title" for an enabled item, "(title)" for a disabled one, "-" for a separator.
std::vector<std::string> outline(const std::vector<Entry>& menu) {
  std::vector<std::string> out;
  for (const auto& e : menu) {
    // A separator is told by its kind alone, so its title and enabled flag play no part in the
    // outline.
    if (e.kind == Entry::Kind::separator) out.push_back("-");
    else out.push_back(e.enabled ? e.title : "(" + e.title + ")");
  }
  return out;
}

// Tests that call the actions share the fake document doc of CommandsTest. Its recorder keeps each
// script sent as a string in calls, which is what the tests compare.
class ContextMenuTest : public CommandsTest {
 protected:
  // Reads back what one action sent: it takes the one recorded applyEdits script, parses its
  // argument as a JSON array of edits and returns the "markup" part of each, in the order sent.
  // The script's name is not compared, so a different call shows up as a parse error or a wrong
  // cut and not as a clear message.
  Json sentMarkups() {
    // EXPECT is used because the ASSERT macros need a function that returns void. The test
    // therefore runs on after a failure, and the empty check below keeps calls[0] from reading
    // past the end.
    EXPECT_EQ(doc.recorder.calls.size(), 1u);
    if (doc.recorder.calls.empty()) return Json::array();
    const std::string& call = doc.recorder.calls[0];
    // The length leaves out the prefix and the closing parenthesis. For
    // "window.quova.applyEdits([])" that is 27 - 24 - 1 = 2 characters, the "[]".
    Json ops = Json::parse(call.substr(std::string("window.quova.applyEdits(").size(),
                                       call.size() - std::string("window.quova.applyEdits(").size() - 1));
    Json out = Json::array();
    for (const auto& op : ops) out.push_back(op["markup"]);
    return out;
  }
};
}  // namespace

TEST_F(ContextMenuTest, MarkupFormByNumberOfMarkups) {
  // With no list of its own and no extra names, statusChoices gives the five built-in statuses
  // that the submenu is compared with further down.
  const auto statuses = ContextMenuModel::statusChoices(std::nullopt, {});
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{},
       {"(Delete)", "(Duplicate)", "-", "(Add to Tool Chest\u2026)", "(Add Link to Markup\u2026)",
        "(Bookmark This Markup)", "-", "(Bring to Front)", "(Send to Back)", "-", "(Set Status)", "(Lock)", "-",
        "Fit Page", "Set Scale\u2026"}},
      // A link is added to one markup only; a bookmark is made for the first markup.
      {{"a"},
       {"Delete", "Duplicate", "-", "Add to Tool Chest\u2026", "Add Link to Markup\u2026", "Bookmark This Markup",
        "-", "Bring to Front", "Send to Back", "-", "Set Status", "Lock", "-", "Fit Page", "Set Scale\u2026"}},
      {{"a", "b"},
       {"Delete", "Duplicate", "-", "(Add to Tool Chest\u2026)", "(Add Link to Markup\u2026)", "Bookmark This Markup",
        "-", "Bring to Front", "Send to Back", "-", "Set Status", "Lock", "-", "Fit Page", "Set Scale\u2026"}},
  };
  for (const auto& c : cases) {
    // Text is empty and no link is selected, so the number of ids alone decides the form. Even
    // with no ids the menu is the markup form with its markup items disabled, while Fit Page and
    // Set Scale stay enabled.
    auto menu = ContextMenuModel::build({c.ids, "", false, statuses});
    EXPECT_EQ(outline(menu), c.expected) << c.ids.size();
  }
  // Text and a selected link are given too, and the markup still decides the form. Index 10 is Set
  // Status, counting the three separators before it.
  auto menu = ContextMenuModel::build({{"a"}, "selected words", true, statuses});
  const Entry& status = menu[10];
  ASSERT_EQ(status.kind, Entry::Kind::submenu);
  std::vector<std::string> titles;
  for (const auto& s : status.children) {
    titles.push_back(s.title);
    EXPECT_EQ(s.command, &Commands::contextSetStatus);
    // The value handed to the command is the displayed title, so "None" arrives at the command as
    // that word. Turning it into a null is left to ContextActions::setStatus, tested below.
    EXPECT_EQ(s.value, s.title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"None", "Accepted", "Rejected", "Cancelled", "Completed"}));
}

TEST_F(ContextMenuTest, TextAndLinkForms) {
  // The search title uses the first line that is not blank, here the third, and cuts it after 27
  // characters before adding the ellipsis, which leaves the space after "AND" in place. The later
  // line "more" does not appear. The link flag is true as well, but text goes before a link.
  auto text = ContextMenuModel::build({{}, "\n   \nA-101 FIRST FLOOR PLAN AND REFLECTED CEILING\nmore", true, {}});
  EXPECT_EQ(outline(text),
            (std::vector<std::string>{"Copy", "-", "Highlight", "Underline", "Strikeout", "Mark for Redaction", "-",
                                      "Search for \u201CA-101 FIRST FLOOR PLAN AND \u2026\u201D", "-", "Fit Page"}));
  // The markup items carry the type name that markupSelectedText takes as its third argument.
  // Index 1 is a separator, so they start at 2.
  EXPECT_EQ(text[2].value, "highlight");
  EXPECT_EQ(text[3].value, "underline");
  EXPECT_EQ(text[4].value, "strikeout");
  EXPECT_EQ(text[7].command, &Commands::contextSearchText);

  // Text made of nothing but white space still gives a title, with nothing between the quotes.
  EXPECT_EQ(ContextMenuModel::searchTitle(" \n\t\n"), "Search for \u201C\u201D");
  EXPECT_EQ(ContextMenuModel::searchTitle("  Door 4  "), "Search for \u201CDoor 4\u201D");

}

TEST_F(ContextMenuTest, LinkFormOnlyForALinkWithNoMarkupOrTextConcerned) {
  const std::vector<std::string> linkForm{"Follow Link", "Edit Link\u2026", "Remove Link", "-", "Fit Page"};
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    std::string text;
    bool linkSelected;
    std::string first;  // the first item of the form shown
  };
  // The rows fix the order of precedence: markups first, then text, then a link. With none of the
  // three the menu falls back to the markup form, whose first item is then disabled.
  const Case cases[] = {
      {"a selected link, nothing else", {}, "", true, "Follow Link"},
      {"no link selected", {}, "", false, "(Delete)"},
      {"markups take the menu", {"a"}, "", true, "Delete"},
      {"selected text takes the menu", {}, "door", true, "Copy"},
  };
  for (const auto& c : cases) {
    auto menu = ContextMenuModel::build({c.ids, c.text, c.linkSelected, {}});
    // front() on an empty vector is undefined, so an empty menu has to stop the test here.
    ASSERT_FALSE(menu.empty()) << c.name;
    EXPECT_EQ(outline(menu).front(), c.first) << c.name;
    if (c.first == "Follow Link") {
      EXPECT_EQ(outline(menu), linkForm) << c.name;
    }
  }
  auto link = ContextMenuModel::build({{}, "", true, {}});
  EXPECT_EQ(link[0].command, &Commands::contextFollowLink);
  EXPECT_EQ(link[1].command, &Commands::contextEditLink);
  EXPECT_EQ(link[2].command, &Commands::contextRemoveLink);
}

TEST_F(ContextMenuTest, StatusChoices) {
  // Without a list the built-in statuses come first and the names from the second argument follow
  // in their own order. "Accepted" is in both and appears once, at its built-in place.
  EXPECT_EQ(ContextMenuModel::statusChoices(std::nullopt, {"Review", "Accepted", "Hold"}),
            (std::vector<std::string>{"None", "Accepted", "Rejected", "Cancelled", "Completed", "Review", "Hold"}));
  // A given list replaces the built-in statuses entirely, "None" included, and the second argument
  // then adds nothing: "Review" is missing from the result.
  EXPECT_EQ(ContextMenuModel::statusChoices(std::vector<std::string>{"Open", "Closed"}, {"Review"}),
            (std::vector<std::string>{"Open", "Closed"}));
}

TEST_F(ContextMenuTest, StatusNoneSendsNull) {
  doc.markupRecords = {{{"id", "a"}, {"status", "Accepted"}}, {{"id", "b"}}};
  // The selection runs opposite to the records, which shows that the edits follow the selection: b
  // is sent first, then a. It also gets b an explicit null although its record has no status.
  doc.selected = {"b", "a"};
  ContextActions::setStatus(doc, "None");
  EXPECT_EQ(sentMarkups(), Json::array({{{"id", "b"}, {"status", nullptr}}, {{"id", "a"}, {"status", nullptr}}}));
  // sentMarkups accepts exactly one recorded call, so the first must go before the next action.
  doc.recorder.calls.clear();
  ContextActions::setStatus(doc, "Rejected");
  EXPECT_EQ(sentMarkups()[1]["status"], "Rejected");
}

TEST_F(ContextMenuTest, LockFlipsEachMarkupOnItsOwn) {
  // Covers the three states of the field: true, absent, and a value that is not a boolean. The
  // last two count as unlocked, so b and c are locked while a is unlocked by the same call.
  doc.markupRecords = {{{"id", "a"}, {"locked", true}}, {{"id", "b"}}, {{"id", "c"}, {"locked", "yes"}}};
  doc.selected = {"a", "b", "c"};
  ContextActions::toggleLock(doc);
  EXPECT_EQ(sentMarkups(), Json::array({{{"id", "a"}, {"locked", false}},
                                        {{"id", "b"}, {"locked", true}},
                                        {{"id", "c"}, {"locked", true}}}));
}

TEST_F(ContextMenuTest, EngineCallsOfTheItems) {
  // Empty text and an empty selection each make their action send nothing.
  ContextActions::markupSelectedText(doc, "", "highlight", {{"stroke", "#FFFF00"}});
  ContextActions::addLinkToSelection(doc);
  EXPECT_TRUE(doc.recorder.calls.empty());

  // The first id holds both kinds of quote to test the escaping in the script. Two markups are
  // selected, yet the link script below names just the first of them.
  doc.selected = {"m'1\"", "m2"};
  ContextActions::markupSelectedText(doc, "GRID LINE", "underline", {{"stroke", "#FFFF00"}});
  ContextActions::addLinkToSelection(doc);
  ContextActions::deleteSelection(doc);
  ContextActions::duplicateSelection(doc);
  ContextActions::arrange(doc, "front");
  ContextActions::fitPage(doc);
  // Each string argument is sent as a JSON array of one element followed by [0], so the script
  // gets the string itself with its quotes escaped. The style is an object and is written
  // directly.
  EXPECT_EQ(doc.recorder.calls, (std::vector<std::string>{
                                    "window.quova.markupTextSelection([\"underline\"][0], {\"stroke\":\"#FFFF00\"})",
                                    "window.quova.links.drawFor([\"m'1\\\"\"][0])",
                                    "window.quova.deleteSelection()",
                                    "window.quova.duplicateSelection()",
                                    "window.quova.arrange([\"front\"][0])",
                                    "window.quova.fit()",
                                }));
}
