// The Signatures submenu's items and enabling, and the signer of the developer run "--signature".
#include <gtest/gtest.h>

#include "core/signatures/SignatureMenu.hpp"

namespace quova {
namespace {

using SigMenuKind = SignatureMenu::Item::Kind;

// Turns the items into tuples that can be compared and printed as a whole. The saved entry is left
// out, so tests that care about it look at it directly.
std::vector<std::tuple<SigMenuKind, std::string, bool, bool>> sigMenuRows(const std::vector<SignatureMenu::Item>& items) {
  std::vector<std::tuple<SigMenuKind, std::string, bool, bool>> out;
  for (const auto& i : items) out.emplace_back(i.kind, i.title, i.enabled, i.checked);
  return out;
}

TEST(SignatureMenuTest, WithoutSignaturesTheMenuSaysSoAndKeepsTheSwitchAndAdd) {
  using Rows = std::vector<std::tuple<SigMenuKind, std::string, bool, bool>>;
  // The arguments are the saved signatures, the date switch and whether the window is usable. The
  // note is disabled even in a usable window, because there is nothing to choose.
  EXPECT_EQ(sigMenuRows(SignatureMenu::items({}, false, true)),
            (Rows{{SigMenuKind::note, "No Signatures Yet", false, false},
                  {SigMenuKind::separator, "", true, false},
                  {SigMenuKind::dateBeside, "Date Beside Signature", true, false},
                  {SigMenuKind::separator, "", true, false},
                  {SigMenuKind::add, "Add Signature\u2026", true, false}}));
}

TEST(SignatureMenuTest, SignaturesAndAddNeedAUsableWindowWhileTheDateSwitchDoesNot) {
  const Json ada = {{"name", "Ada Lane"}, {"type", "snapshot"}};
  const Json initials = {{"name", "Ada Lane (Initials)"}, {"type", "snapshot"}};
  const Json nameless = {{"type", "snapshot"}};
  for (bool usable : {true, false}) {
    auto items = SignatureMenu::items({ada, initials, nameless}, true, usable);
    // Three signatures, a separator, the date switch, a separator and the add item. That puts the
    // switch at 4 and the add item at 6.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].title, "Ada Lane");
    // The item carries the whole saved entry and not just its name.
    EXPECT_EQ(items[0].entry, ada);
    EXPECT_EQ(items[1].title, "Ada Lane (Initials)");
    // An entry without a name gets a general title, so no menu line is blank.
    EXPECT_EQ(items[2].title, "Signature");
    for (int i : {0, 1, 2, 6}) EXPECT_EQ(items[i].enabled, usable) << i;
    EXPECT_EQ(items[4].kind, SigMenuKind::dateBeside);
    // Checked in both rounds of the loop: the switch changes a preference and needs no window.
    EXPECT_TRUE(items[4].enabled);
    EXPECT_TRUE(items[4].checked);
  }
}

TEST(SignatureMenuTest, TheSignerIsTheArgumentAfterTheFlagUnlessItIsAFileOrAFlag) {
  // An argument counts as a file by its ".pdf" ending in either case, so "pdf" without the dot is
  // still a name. When a file, another flag or nothing follows, the signer falls back to "Ada
  // Lane".
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--signature", "Grace Hopper", "copy.pdf"}, "Grace Hopper"},
      {{"--signature", "copy.pdf"}, "Ada Lane"},
      {{"--signature", "COPY.PDF"}, "Ada Lane"},
      {{"--signature", "--flatten", "copy.pdf"}, "Ada Lane"},
      {{"copy.pdf", "--signature"}, "Ada Lane"},
      {{"--signature", "pdf"}, "pdf"},
  };
  for (const auto& [args, name] : cases) EXPECT_EQ(SignatureMenu::signerName(LaunchArgs(args)), name) << args[1];
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

TEST(SignatureMenuTest, TheSubmenuSitsRightAfterCreateStampOrLastInTools) {
  auto titles = [](const MenuNode& menu) {
    std::vector<std::string> out;
    for (const auto& n : menu.children) out.push_back(n.title);
    return out;
  };
  // Edit comes before Tools, so the test also shows that the submenu finds its place by the menu's
  // content and leaves the other menus alone.
  MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("Edit", {MenuNode::item("Undo", "undo")}),
                                        MenuNode::submenu("Tools", {MenuNode::item("Create Stamp\u2026", "createStamp"),
                                                                    MenuNode::item("Set Scale\u2026", "setScale")})});
  SignatureMenu::addSubmenu(bar);
  EXPECT_EQ(titles(bar.children[1]), (std::vector<std::string>{"Create Stamp\u2026", "Signatures", "Set Scale\u2026"}));
  EXPECT_EQ(bar.children[1].children[1].role, "signatures");
  EXPECT_EQ(titles(bar.children[0]), std::vector<std::string>{"Undo"});

  // Without a Create Stamp item there is nothing to follow, and the submenu goes to the end of
  // Tools.
  MenuNode plain = MenuNode::submenu("", {MenuNode::submenu("Tools", {MenuNode::item("Set Scale\u2026", "setScale")})});
  SignatureMenu::addSubmenu(plain);
  EXPECT_EQ(titles(plain.children[0]), (std::vector<std::string>{"Set Scale\u2026", "Signatures"}));
}

TEST(SignatureMenuTest, TheItemsBecomeMenuNodesThatNameTheirSignatureByPlace) {
  const Json ada = {{"name", "Ada Lane"}, {"type", "snapshot"}};
  // The same signature twice, so the name can't tell the two nodes apart. Their parameters "0" and
  // "1" are places in the saved list, written as text. The list must therefore keep its order
  // between building the menu and running the command.
  auto nodes = SignatureMenu::nodes(SignatureMenu::items({ada, ada}, false, true));
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(std::make_pair(nodes[0].command, nodes[0].parameter), std::make_pair(std::string("useSignature"), std::optional<std::string>("0")));
  EXPECT_EQ(nodes[1].parameter, std::optional<std::string>("1"));
  EXPECT_EQ(nodes[3].command, "toggleSignatureDate");
  EXPECT_EQ(nodes[5].command, "addSignature");
  auto empty = SignatureMenu::nodes(SignatureMenu::items({}, false, true));
  EXPECT_EQ(empty[0].kind, MenuNode::Kind::Header);
  // The parameter arrives as text, so an empty one, letters, a negative number or a place beyond
  // the list has to give no signature.
  for (const char* bad : {"", "x", "-1", "99", "1234567"}) EXPECT_FALSE(SignatureMenu::savedAt(std::string(bad))) << bad;
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

TEST(SignatureMenuTest, TheCommandsNeedAReadyWindowWithAFileExceptTheDateSwitch) {
  // Finds a command by its id and throws when there is none, so a renamed command fails with its
  // id in the message.
  auto command = [](std::string_view id) -> const Command& {
    for (const Command* c : SignatureMenu::commands())
      if (c->id == id) return *c;
    throw std::runtime_error("no command " + std::string(id));
  };
  struct Case {
    std::optional<DocSnapshot> doc;
    bool usable;
  };
  // One snapshot has a file but isn't ready, the next is ready but has no file. Each lacks one of
  // the two conditions, so dropping either check would enable a command in one of these cases.
  DocSnapshot loading;
  loading.hasFile = true;
  loading.ready = false;
  DocSnapshot empty;
  empty.ready = true;
  DocSnapshot ready;
  ready.hasFile = true;
  ready.ready = true;
  const std::vector<Case> cases = {{std::nullopt, false}, {empty, false}, {loading, false}, {ready, true}};
  for (const auto& c : cases) {
    MenuState state;
    state.doc = c.doc;
    // Borrows the case's flag to give the preference both values. The date switch must follow it
    // while staying enabled, even with no document at all.
    state.signatureDateBeside = c.usable;
    EXPECT_EQ(command("useSignature").validate(state).enabled, c.usable);
    EXPECT_EQ(command("addSignature").validate(state).enabled, c.usable);
    const Validation date = command("toggleSignatureDate").validate(state);
    EXPECT_TRUE(date.enabled);
    EXPECT_EQ(date.checked, c.usable) << "the check mark follows the preference";
  }
}

}  // namespace
}  // namespace quova
