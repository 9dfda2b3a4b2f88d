// The menu bar as GTK shows it: the model built from the bar's data, the accelerators, and the
// enabled states, check marks, titles and Layers menu that validation keeps up to date.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuValidation.hpp"
#include "app/shell/ToolKeyMonitor.hpp"
#include "core/foundation/Settings.hpp"

#include <functional>
#include <map>
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;

namespace {

std::string text(const Glib::VariantBase& v) {
  if (!v) return {};
  return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get();
}

// The model as one line per item, submenus indented, a section boundary as "----".
void listModel(const Glib::RefPtr<Gio::MenuModel>& menu, int depth, std::string& out) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (int i = 0; i < menu->get_n_items(); ++i) {
    if (auto section = menu->get_item_link(i, Gio::MenuModel::Link::SECTION)) {
      if (i > 0) out += indent + "----\n";
      listModel(section, depth, out);
      continue;
    }
    std::string label = text(menu->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING));
    if (auto sub = menu->get_item_link(i, Gio::MenuModel::Link::SUBMENU)) {
      out += indent + label + " >\n";
      listModel(sub, depth + 1, out);
      continue;
    }
    out += indent + label;
    std::string action =
        text(menu->get_item_attribute(i, Gio::MenuModel::Attribute::ACTION, Glib::VARIANT_TYPE_STRING));
    if (!action.empty()) {
      out += "  [" + action;
      auto target = menu->get_item_attribute(i, Gio::MenuModel::Attribute::TARGET, Glib::VARIANT_TYPE_STRING);
      if (target) out += " " + text(target);
      out += "]";
    }
    out += "\n";
  }
}

// The same for the bar's data: separators that open, close or repeat inside a menu mark no boundary.
void listTree(const MenuNode& menu, int depth, std::string& out) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  bool pending = false, any = false;
  for (const auto& c : menu.children) {
    if (c.kind == MenuNode::Kind::Separator) {
      pending = any;
      continue;
    }
    if (pending) out += indent + "----\n";
    pending = false;
    any = true;
    if (MainMenuBar::disabledUntilFilled(c)) {
      out += indent + c.title + "  [app.disabled-line]\n";
      continue;
    }
    // A part of the menu without a title is a section of it, filled while the application runs.
    if (c.kind == MenuNode::Kind::Submenu && c.title.empty()) {
      listTree(c, depth, out);
      continue;
    }
    if (c.kind == MenuNode::Kind::Submenu) {
      out += indent + c.title + " >\n";
      listTree(c, depth + 1, out);
      continue;
    }
    out += indent + c.title;
    if (!c.command.empty()) out += "  [app." + c.command + (c.parameter ? " " + *c.parameter : "") + "]";
    else out += "  [app.disabled-line]";  // a line that does nothing is disabled
    out += "\n";
  }
}

// Accelerators as key and modifiers, whatever order GTK writes the modifiers in.
std::vector<std::pair<guint, unsigned>> keys(const std::vector<Glib::ustring>& accels) {
  std::vector<std::pair<guint, unsigned>> out;
  for (const auto& a : accels) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(a.c_str(), &key, &mods);
    out.emplace_back(key, static_cast<unsigned>(mods));
  }
  return out;
}

MainMenuBar makeBar() {
  return MainMenuBar(CommandRegistry::standard(ToolKeyMonitor::catalogueTools()), ToolKeyMonitor::catalogueTools());
}

TEST(MenuModel, FollowsTheBarItemForItem) {
  test::startGtk();
  auto bar = makeBar();
  std::string model, tree;
  listModel(bar.model(), 0, model);
  for (const auto& menu : bar.tree().children) {
    tree += menu.title + " >\n";
    listTree(menu, 1, tree);
  }
  EXPECT_EQ(model, tree);
  // Spot checks of what the listing above is made of.
  EXPECT_NE(model.find("  Rectangle  [app.chooseTool rect]\n"), std::string::npos);
  EXPECT_NE(model.find("  Highlight Text  [app.markupSelectedText highlight]\n"), std::string::npos);
  EXPECT_NE(model.find("Sync >\n"), std::string::npos);
}

class MenuBarOnTheApp : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    delegate->buildMenu();
    bar = delegate->menus().bar();
  }
  MainMenuBar* bar = nullptr;
};

TEST_F(MenuBarOnTheApp, KeysAreApplicationAccelerators) {
  struct Case {
    std::string action;
    std::vector<Glib::ustring> accels;
  };
  for (const auto& c : {Case{"app.saveDocument", {"<Control>s"}}, Case{"app.saveDocumentAs", {"<Control><Shift>s"}},
                        Case{"app.compareWith", {"<Control><Shift>k"}},
                        Case{"app.toggleCommandPalette", {"<Control>k"}}, Case{"app.goToSheet", {"<Control><Alt>g"}},
                        Case{"app.findNext", {"<Control>g"}}, Case{"app.deleteSelection", {"BackSpace"}},
                        Case{"app.toggleFullScreen", {"F11"}}, Case{"app.quit", {"<Control>q"}},
                        // Tool keys are typed to the drawing, never taken by the application.
                        Case{"app.chooseTool('rect')", {}}, Case{"app.searchSelectedText", {}}})
    EXPECT_EQ(keys(app->get_accels_for_action(c.action)), keys(c.accels)) << c.action;
}

struct EnabledCase {
  std::string command;
  bool noWindow, emptyWindow, document;
};

TEST_F(MenuBarOnTheApp, EnabledStatesFollowTheFocusedDocument) {
  MenuState none;
  MenuState empty;
  empty.doc = DocSnapshot{};
  empty.doc->windowIsKey = true;
  MenuState document = empty;
  document.doc->hasFile = true;
  document.doc->pageCount = 10;
  for (const auto& c : {
           EnabledCase{"saveDocument", false, true, true},
           EnabledCase{"undo", false, true, true},
           EnabledCase{"chooseTool", false, true, true},
           // Comparing wants a file.
           EnabledCase{"compareWith", false, false, true},
           EnabledCase{"compareDocuments", false, false, true},
           // Flattening is offered as Save is, now that the engine flattens.
           EnabledCase{"flattenAll", false, true, true},
           EnabledCase{"zoomIn", true, true, true},
           EnabledCase{"goToSheet", true, true, true},
           EnabledCase{"quit", true, true, true},
           EnabledCase{"openDocument", true, true, true},
           // The sheets list's commands act on a document's sheets.
           EnabledCase{"rotateSheetsRight", false, false, true},
           EnabledCase{"moveSheetsTo", false, false, true},
           EnabledCase{"extractSheets", false, false, true},
           // Snapping is offered with a window open.
           EnabledCase{"toggleSnap", false, true, true},
           // Lock / Unlock wants selected markups.
           EnabledCase{"lockSelection", false, false, false},
           // Find… is enabled as Go to Sheet… is; it acts on the focused window.
           EnabledCase{"find", true, true, true},
           // Show Collaborators is one setting for every window, offered also without one.
           EnabledCase{"toggleCollaborators", true, true, true},
           // Print… opens the Print sheet of a document with a file.
           EnabledCase{"printDocument", false, false, true},
       }) {
    bar->apply(none, nullptr);
    EXPECT_EQ(bar->enabled(c.command), c.noWindow) << c.command << " with no window";
    bar->apply(empty, nullptr);
    EXPECT_EQ(bar->enabled(c.command), c.emptyWindow) << c.command << " in an empty window";
    bar->apply(document, nullptr);
    EXPECT_EQ(bar->enabled(c.command), c.document) << c.command << " with a document";
  }
}

TEST_F(MenuBarOnTheApp, TitlesAndCheckMarksFollowTheState) {
  MenuState s;
  s.doc = DocSnapshot{};
  s.doc->hasFile = true;
  s.doc->pageCount = 10;
  s.doc->selectedSheets = 3;
  s.doc->selectedText = "The quick brown fox jumps over the lazy dog";  // 43 characters
  s.snap = true;
  s.showMarkups = false;
  bar->apply(s, nullptr);
  EXPECT_EQ(bar->title("deleteSheets"), "Delete 3 Sheets\u2026");
  EXPECT_EQ(bar->title("extractSheets"), "Extract 3 Sheets\u2026");
  EXPECT_EQ(bar->title("moveSheetsUp"), "Move Sheets Up");
  EXPECT_EQ(bar->title("moveSheetsTo"), "Move Sheets To\u2026");
  EXPECT_EQ(bar->title("searchSelectedText"), "Search for \u201cThe quick brown fox jumps o\u2026\u201d");
  EXPECT_EQ(bar->checked("toggleSnap"), true);
  EXPECT_EQ(bar->checked("toggleMarkups"), false);

  s.doc->selectedSheets = 1;
  s.doc->selectedText.clear();
  s.snap = false;
  bar->apply(s, nullptr);
  EXPECT_EQ(bar->title("deleteSheets"), "Delete Sheet\u2026");
  EXPECT_EQ(bar->title("extractSheets"), "Extract Sheets\u2026");
  EXPECT_EQ(bar->title("moveSheetsDown"), "Move Sheet Down");
  EXPECT_EQ(bar->title("searchSelectedText"), "Search for Selected Text");
  EXPECT_EQ(bar->checked("toggleSnap"), false);
  // The listing of the model shows the new titles, in the File menu and the Sheets menu alike.
  std::string model;
  listModel(bar->model(), 0, model);
  EXPECT_EQ(model.find("Delete 3 Sheets"), std::string::npos);
}

TEST_F(MenuBarOnTheApp, TheLayersMenuGroupsLayersByKind) {
  Json layers = Json::parse(R"([
    {"id": "a", "name": "Walls", "kind": "pdf", "visible": true},
    {"id": "b", "name": "Doors", "kind": "pdf", "visible": false},
    {"id": "c", "name": "Review", "kind": "markup"},
    {"id": "d", "name": 7, "kind": "pdf", "visible": "no"}])");
  MenuState s;
  s.doc = DocSnapshot{};
  bar->apply(s, &layers);
  EXPECT_EQ(bar->layersListing(), (std::vector<std::string>{"PDF Layers (disabled)", "Walls (on)", "Doors", "----",
                                                            "Markup Layers (disabled)", "Review (on)", "----",
                                                            "PDF Layers (disabled)", "Layer (on)"}));
  EXPECT_EQ(bar->layerId(1), "b");
  EXPECT_EQ(bar->layerId(3), "d");

  bar->apply(MenuState{}, nullptr);
  EXPECT_EQ(bar->layersListing(), (std::vector<std::string>{"No Layers (disabled)"}));
}

TEST_F(MenuBarOnTheApp, ValidationFollowsTheDocumentWindows) {
  delegate->menus().refresh();
  EXPECT_FALSE(bar->enabled("saveDocument"));
  auto doc = delegate->newDoc();
  ASSERT_TRUE(test::runUntil([&] { return bar->enabled("saveDocument"); }, 10));

  delegate->openIn(*doc, test::kFixtures / "outline.pdf");
  ASSERT_TRUE(loaded(*doc));

  // The Delete key's command acts only while the drawing has the focus and no text is edited.
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  ASSERT_TRUE(test::runUntil([&] { return bar->enabled("deleteSelection"); }, 10));
  doc->receive({{"type", "editing"}, {"active", true}});
  ASSERT_TRUE(test::runUntil([&] { return !bar->enabled("deleteSelection"); }, 10));
  doc->receive({{"type", "editing"}, {"active", false}});
  delegate->menus().refresh();
  EXPECT_TRUE(bar->enabled("deleteSelection"));
  doc->statusLeft().grab_focus();
  ASSERT_TRUE(test::runUntil([&] { return !bar->enabled("deleteSelection"); }, 10));

  doc->close();
  doc.reset();
  ASSERT_TRUE(test::runUntil([&] { return !bar->enabled("saveDocument"); }, 10));
}

TEST_F(MenuBarOnTheApp, ShowMarkupsFlipsItsCheckMarkWithoutAWindow) {
  delegate->menus().refresh();
  EXPECT_EQ(bar->checked("toggleMarkups"), true);
  app->activate_action("toggleMarkups");
  EXPECT_EQ(bar->checked("toggleMarkups"), false);
  EXPECT_FALSE(delegate->markupsShown());
  app->activate_action("toggleMarkups");
  EXPECT_EQ(bar->checked("toggleMarkups"), true);
}

// Snap to Drawing shows the stored setting and flips it; the empty Stamps submenu is a disabled item until it is filled, and so are the items of
// File ▸ Set whose operations are not built yet.
TEST_F(MenuBarOnTheApp, ItemsThatCannotActAreDisabledAndSayWhy) {
  Settings::setSnap(true);
  auto doc = delegate->newDoc();
  doc->window().present();
  delegate->menus().refresh();
  EXPECT_TRUE(bar->enabled("toggleSnap"));
  EXPECT_EQ(bar->checked("toggleSnap"), true);
  app->activate_action("toggleSnap");
  EXPECT_FALSE(Settings::snap()) << "the item flips the setting";
  EXPECT_EQ(bar->checked("toggleSnap"), false);
  Settings::setSnap(false);

  EXPECT_EQ(bar->reason("Snap to Drawing"), std::nullopt);
  EXPECT_EQ(bar->reason("Delete Sheet\u2026"), std::nullopt) << "the sheet commands work";
  EXPECT_EQ(bar->reason("Print\u2026"), std::nullopt) << "Print\u2026 opens the Print sheet";
  EXPECT_EQ(bar->reason("Stamps"), std::nullopt) << "Tools \u25B8 Stamps is filled with the stamps";
  EXPECT_EQ(bar->reason("Zoom In"), std::nullopt);

  std::string model;
  listModel(bar->model(), 0, model);
  EXPECT_EQ(model.find("\n  Stamps  [app.disabled-line]\n"), std::string::npos) << "a submenu, no disabled line: " << model;
  // File ▸ Set lists the set's commands; those whose operation is not built yet stay disabled.
  EXPECT_NE(model.find("\n  Set >\n    Print Set\u2026  [app.setPrint]\n"), std::string::npos) << model;
  auto setPrint = std::dynamic_pointer_cast<Gio::SimpleAction>(app->lookup_action("setPrint"));
  ASSERT_TRUE(setPrint);
  EXPECT_FALSE(setPrint->get_enabled());
  EXPECT_EQ(bar->reason("Compare Sets\u2026"), std::nullopt) << "Compare Sets is built";
  EXPECT_EQ(bar->reason("Compare Set with Folder\u2026"), std::nullopt) << "the set compare with a folder is built";
  EXPECT_EQ(bar->reason("Undo Rename"), std::nullopt) << "the renames are built";

  // The window's menu bar shows the reasons as the items' tooltips.
  std::map<std::string, std::string> tips;
  test::eachMenuItem(GTK_WIDGET(doc->window().gobj()), [&](GtkWidget* w, const std::string& title) {
    if (const char* tip = gtk_widget_get_tooltip_text(w)) tips[title] = tip;
  });
  EXPECT_EQ(tips.count("Snap to Drawing"), 0u) << "an item that acts has no reason to give";
  EXPECT_EQ(tips.count("Stamps"), 0u) << "Tools \u25B8 Stamps acts";
  EXPECT_FALSE(tips.contains("Zoom In"));
}

// A tip shows while its item's rule gives it: the document tools and File ▸ Export PDF/A-2b Copy… ask for
// a drawing, then for a file, and once the window shows one their items show no tip, in the bar's menus
// opened with the pointer.
TEST_F(MenuBarOnTheApp, AnItemsTipGoesOnceItsRuleGivesNone) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  const std::vector<std::string> titles{"Export PDF/A-2b Copy\u2026", "Reduce File Size\u2026", "Headers & Footers\u2026"};
  delegate->menus().refresh();
  for (const auto& title : titles) EXPECT_EQ(bar->tip(title), "Open a drawing first") << title;

  auto doc = delegate->newDoc();
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  // The tips the items' widgets show, read from the File and Document menus as they open.
  auto shownTips = [&] {
    std::map<std::string, std::string> tips;
    for (const char* menu : {"File", "Document"}) {
      GtkWidget* popover = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), menu);
      EXPECT_NE(popover, nullptr) << menu;
      if (!popover) continue;
      test::eachMenuItem(popover, [&](GtkWidget* w, const std::string& title) {
        if (const char* tip = gtk_widget_get_tooltip_text(w)) tips[title] = tip;
      });
      input.type(GDK_KEY_Escape);
      test::runUntil([&] { return !gtk_widget_get_mapped(popover); }, 5);
    }
    return tips;
  };
  delegate->menus().refresh();
  auto tips = shownTips();
  for (const auto& title : titles) EXPECT_EQ(tips[title], "Save the drawing to a file first") << title << " in an empty window";

  delegate->openIn(*doc, test::kFixtures / "outline.pdf");
  ASSERT_TRUE(loaded(*doc));
  ASSERT_TRUE(test::runUntil([&] { return bar->enabled("exportPdfA") && bar->enabled("reduceFileSize"); }, 10));
  for (const auto& title : titles) EXPECT_EQ(bar->tip(title), std::nullopt) << title;
  tips = shownTips();
  for (const auto& title : titles) EXPECT_FALSE(tips.contains(title)) << title << ": " << tips[title];
}

// Markups ▸ Set Status lists the statuses the drawing's context menu offers; Tools ▸ Tool Chest lists the
// focused window's tool chest, and without a window says that one is needed.
TEST_F(MenuBarOnTheApp, SetStatusAndToolChestAreFilled) {
  Settings::setToolChest({Json{{"name", "Red cloud"}, {"type", "cloud"}}, Json{{"name", "Door"}, {"set", "Plan"}}});
  delegate->menus().refresh();
  EXPECT_NE(bar->filled("status").find("None  [setStatus None]"), std::string::npos) << bar->filled("status");
  EXPECT_EQ(bar->filled("chest"), "(Open a document to use the Tool Chest)\n");
  auto doc = delegate->newDoc();
  doc->window().present();
  delegate->menus().refresh();
  const std::string chest = bar->filled("chest");
  EXPECT_NE(chest.find("Red cloud  [chestRun 0]"), std::string::npos) << chest;
  EXPECT_NE(chest.find("Plan >\n  Door  [chestRun 1]"), std::string::npos) << chest;
  EXPECT_NE(chest.find("(Add Selected Markup to Tool Chest\u2026)"), std::string::npos) << "no selection: " << chest;
  Settings::setToolChest({});
}

}  // namespace
