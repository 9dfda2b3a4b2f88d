// The menus that follow the open drawings: View ▸ Layers shows and hides a drawing's optional content,
// its check marks following the layers the engine lists, and View ▸ Show Markups holds for every window
// and both panes of a split view, also those opened after the change.
#include <gtest/gtest.h>

#include <functional>

#include "app/foundation/WidgetCapture.hpp"
#include "app/layout/SplitView.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class MenuLayers : public test::ShellTest {
 protected:
  std::shared_ptr<Doc> open(const fs::path& source, const std::string& name) {
    fs::path file = folder.path() / name;
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() > 0 && doc->mirror().modelRev().has_value(); }, 60));
    doc->window().present();
    return doc;
  }
  bool markupsVisible(Doc& doc) {
    auto state = test::evaluate(doc, "JSON.stringify({on: window.quova.state.markupsVisible})");
    return state && state->value("on", true);
  }
  std::vector<std::string> listing() {
    delegate->menus().refresh();
    return delegate->menus().bar()->layersListing();
  }

  test::TempFolder folder{"quova-menulayers"};
};

TEST_F(MenuLayers, ALayerItemHidesAndShowsItsLayerAndItsCheckFollowsTheEngine) {
  delegate->buildMenu();
  auto doc = open(test::kFixtures / "layers.pdf", "layers.pdf");
  ASSERT_TRUE(test::runUntil([&] { return doc->mirror().layers().size() == 3; }, 20));
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  EXPECT_EQ(listing(), (std::vector<std::string>{"PDF Layers (disabled)", "Walls (on)", "Furniture (on)", "Notes"}));
  auto* bar = delegate->menus().bar();
  ASSERT_TRUE(bar->action("toggleLayer") && bar->enabled("toggleLayer"));

  // Furniture is hidden, then Notes (hidden as the file opens) shown.
  app->activate_action("layer-1");
  ASSERT_TRUE(test::runUntil([&] { return listing()[2] == "Furniture"; }, 10)) << listing()[2];
  app->activate_action("layer-2");
  ASSERT_TRUE(test::runUntil([&] { return listing()[3] == "Notes (on)"; }, 10)) << listing()[3];
  Json calls = test::recordedCalls(*doc);
  std::vector<Json> layerCalls;
  for (const auto& c : calls)
    if (c.value("name", "") == "setLayerVisible") layerCalls.push_back(c["args"]);
  ASSERT_EQ(layerCalls.size(), 2u) << calls.dump();
  EXPECT_EQ(layerCalls[0][1], false);
  EXPECT_EQ(layerCalls[1][1], true);
  EXPECT_EQ(bar->layerId(1), json::str(doc->mirror().layers()[1], "id"));

  // The capture: View ▸ Layers opened in the window's menu bar, with Furniture hidden.
  const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
  test::Input input;
  if (!captures || !input.usable()) return;
  GtkWidget* window = GTK_WIDGET(doc->window().gobj());
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  GtkWidget* viewMenu = test::openBarMenu(input, window, "View");
  ASSERT_NE(viewMenu, nullptr);
  GtkWidget* submenu = test::openSubmenu(input, viewMenu, "Layers");
  ASSERT_NE(submenu, nullptr);
  test::pump(0.8);
  for (auto [widget, name] : {std::pair{viewMenu, "view-menu.png"},
                              std::pair{submenu, "view-layers.png"}}) {
    auto texture = WidgetCapture::texture(*Glib::wrap(widget));
    ASSERT_TRUE(texture) << name;
    texture->save_to_png((fs::path(captures) / name).string());
  }

  // Show Collaborators, one setting for every window, is offered as the other View items are, with no
  // reason why it is not.
  GtkWidget* collaborators = test::menuItem(viewMenu, "Show Collaborators");
  ASSERT_NE(collaborators, nullptr);
  EXPECT_TRUE(gtk_widget_get_sensitive(collaborators));
  EXPECT_EQ(gtk_widget_get_tooltip_text(collaborators), nullptr);
  // The open menu holds the pointer: it closes before the next test clicks.
  gtk_popover_popdown(GTK_POPOVER(submenu));
  gtk_popover_popdown(GTK_POPOVER(viewMenu));
  test::runUntil([&] { return !gtk_widget_get_mapped(viewMenu) && !gtk_widget_get_mapped(submenu); }, 5);
  test::pump(0.5);
}

// Show Markups, turned off in one window, hides the markups of every open window and of a window opened
// afterwards; turned on again it shows them everywhere.
TEST_F(MenuLayers, ShowMarkupsHoldsForEveryWindowAndOneOpenedLater) {
  delegate->buildMenu();
  auto first = open(test::kSample, "first.pdf");
  ASSERT_TRUE(markupsVisible(*first));
  app->activate_action("toggleMarkups");
  EXPECT_FALSE(delegate->markupsShown());
  ASSERT_TRUE(test::runUntil([&] { return !markupsVisible(*first); }, 10));

  auto second = open(test::kFixtures / "outline.pdf", "second.pdf");
  ASSERT_TRUE(test::runUntil([&] { return !markupsVisible(*second); }, 10)) << "the window opened later follows";

  // A second pane that opens while markups are hidden hides them too; both panes show them again.
  auto& split = first->split();
  first->present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == first; }, 10));
  delegate->menus().refresh();
  app->activate_action("splitOrientation", Glib::Variant<Glib::ustring>::create("vertical"));
  ASSERT_TRUE(test::runUntil([&] { return split.state().seeded && split.second(); }, 60));
  auto secondPane = [&] {
    auto on = test::callIn(split.second(), "return window.quova.state.markupsVisible");
    return on && on->is_boolean() ? std::optional<bool>(on->get<bool>()) : std::nullopt;
  };
  EXPECT_EQ(secondPane(), false);

  app->activate_action("toggleMarkups");
  ASSERT_TRUE(test::runUntil([&] { return markupsVisible(*first) && markupsVisible(*second) && secondPane() == true; }, 10));
}

}  // namespace
