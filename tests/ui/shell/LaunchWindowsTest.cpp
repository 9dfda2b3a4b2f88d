// What a launch shows: the desktop's dark preference in a document window's colours, at launch and when
// the desktop changes it while the application runs; and the recovery question for a document whose
// autosaved copy is newer than its file.
#include <gtest/gtest.h>

#include <fstream>

#include "app/foundation/WidgetCapture.hpp"
#include "tests/support/Capture.hpp"
#include "core/document/Autosave.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class LaunchWindows : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    fs::create_directories(dir / "autosave");
    g_setenv("QUOVA_AUTOSAVE_DIR", (dir / "autosave").c_str(), TRUE);
  }
  void TearDown() override {
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::Dialog*>(w); d && d->get_visible()) d->response(Gtk::ResponseType::CANCEL);
    ShellTest::TearDown();
    g_unsetenv("QUOVA_AUTOSAVE_DIR");
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
    Settings::setTheme("auto");
  }

  // The mean brightness (0–255) of the window's right pane (Properties) as it is drawn.
  static double paneBrightness(Doc& doc) {
    auto pixels = WidgetCapture::pixels(WidgetCapture::texture(doc.rightPane()));
    if (!pixels || pixels->width == 0) return -1;
    double sum = 0;
    int n = 0;
    for (int y = 0; y < pixels->height; y += 2)
      for (int x = 0; x < pixels->width; x += 7) {
        auto p = pixels->at(x, y);
        sum += (p.r + p.g + p.b) / 3.0;
        ++n;
      }
    return n ? sum / n : -1;
  }

  test::TempFolder folder{"quova-launch"};
  const fs::path dir = folder.path();
};

TEST_F(LaunchWindows, TheDesktopsDarkPreferenceShowsInTheWindowAtLaunchAndWhileRunning) {
  auto settings = Gtk::Settings::get_default();
  settings->property_gtk_application_prefer_dark_theme() = true;  // the desktop prefers dark
  Settings::setTheme("auto");
  fs::copy_file(test::kFixtures / "outline.pdf", dir / "outline.pdf");
  start({(dir / "outline.pdf").string()});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs().front();
  ASSERT_TRUE(loaded(*doc));
  // The pane is read once the window has laid it out and drawn it, which a busy machine may delay.
  double darkPane = -1;
  EXPECT_TRUE(test::runUntil([&] { return (darkPane = paneBrightness(*doc)) >= 0; }, 10)) << "the pane is drawn";
  test::pump(0.3);
  EXPECT_TRUE(Theme::isDark());
  const Colour dark = Theme::colour(Theme::Token::canvas, Appearance::dark);
  EXPECT_EQ(Theme::canvas().hex(), dark.hex()) << "the tokens in force are the dark ones";
  darkPane = paneBrightness(*doc);
  EXPECT_LT(darkPane, 60) << "the pane is drawn dark";

  // The desktop turns to light while the application runs.
  settings->property_gtk_application_prefer_dark_theme() = false;
  ASSERT_TRUE(test::runUntil([] { return !Theme::isDark(); }, 5));
  EXPECT_EQ(Theme::canvas().hex(), Theme::colour(Theme::Token::canvas, Appearance::light).hex());
  // Redrawn once the window has laid the pane out again, which a busy machine may delay.
  double lightPane = -1;
  EXPECT_TRUE(test::runUntil([&] { return (lightPane = paneBrightness(*doc)) > 200; }, 10))
      << "the pane is drawn light (brightness " << lightPane << ")";

  // And back to dark.
  settings->property_gtk_application_prefer_dark_theme() = true;
  ASSERT_TRUE(test::runUntil([] { return Theme::isDark(); }, 5));
  EXPECT_TRUE(settings->property_gtk_application_prefer_dark_theme().get_value());
}

// A document whose autosaved copy is newer than its file opens at launch and asks whether to recover.
TEST_F(LaunchWindows, ALaunchWithAPendingAutosaveAsksTheRecoveryQuestion) {
  const fs::path file = dir / "A-101.pdf";
  fs::copy_file(test::kSample, file);
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(Autosave::write(bytes, file).has_value());
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_EQ(Autosave::pending().size(), 1u);

  start({});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u) << "the document opens in a window of its own";
  Gtk::MessageDialog* question = nullptr;
  ASSERT_TRUE(test::runUntil(
      [&] {
        for (auto* w : Gtk::Window::list_toplevels())
          if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
              d && d->get_visible() && std::string(d->property_text().get_value()).starts_with("Recover unsaved changes"))
            question = d;
        return question != nullptr;
      },
      60));
  EXPECT_EQ(question->get_transient_for(), &delegate->docs().front()->window());
  // Closing the question without an answer opens the file as it is and keeps the changes for later.
  question->response(Gtk::ResponseType::DELETE_EVENT);
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().front()->pageCount() > 0; }, 60));
  EXPECT_FALSE(delegate->docs().front()->recoveredFromAutosave());
  EXPECT_TRUE(Autosave::existing(file).has_value()) << "only Discard deletes the autosaved changes";
}

TEST_F(LaunchWindows, TheMenusShowTheirTitlesInTheFirstFrameAndEachGetsItsItemsAsItOpens) {
  start({test::kSample.string()});
  delegate->launch();
  auto* bar = delegate->menus().bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(delegate->docs().size(), 1u);
  // Until the window has drawn, the bar holds the menus' titles, in order, and no items; the keys work.
  std::vector<std::string> titles;
  for (const auto& menu : bar->tree().children)
    if (menu.kind == MenuNode::Kind::Submenu) titles.push_back(menu.title);
  auto model = bar->model();
  auto titleOf = [&](int i) {
    auto label = model->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
    return label ? Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get().raw() : std::string();
  };
  auto itemsOf = [&](int i) { return model->get_item_link(i, Gio::MenuModel::Link::SUBMENU)->get_n_items(); };
  ASSERT_EQ(model->get_n_items(), static_cast<int>(titles.size()));
  for (int i = 0; i < model->get_n_items(); ++i) {
    EXPECT_EQ(titleOf(i), titles[i]);
    EXPECT_EQ(itemsOf(i), 0) << titles[i];
  }
  EXPECT_EQ(app->get_accels_for_action("app.saveDocument"), std::vector<Glib::ustring>{"<Control>s"});

  // The File menu opened from the bar opens with its items: the first section begins with New Window.
  ASSERT_EQ(titles[1], "File");
  ASSERT_EQ(titles[2], "Edit");
  GtkWidget* window = GTK_WIDGET(delegate->docs().front()->window().gobj());
  GtkWidget* menuBar = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (menuBar = test::menuBarOf(window)) != nullptr; }, 10));
  auto popoverOf = [&](const std::string& title) -> GtkWidget* {
    for (GtkWidget* item = gtk_widget_get_first_child(menuBar); item; item = gtk_widget_get_next_sibling(item)) {
      GtkWidget* label = gtk_widget_get_first_child(item);
      if (!label || !GTK_IS_LABEL(label) || title != gtk_label_get_label(GTK_LABEL(label))) continue;
      for (GtkWidget* c = gtk_widget_get_first_child(item); c; c = gtk_widget_get_next_sibling(c))
        if (GTK_IS_POPOVER(c)) return c;
    }
    return nullptr;
  };
  GtkWidget* file = popoverOf("File");
  ASSERT_TRUE(file);
  gtk_popover_popup(GTK_POPOVER(file));
  ASSERT_TRUE(test::runUntil([&] { return itemsOf(1) > 0 && test::menuItem(file, "New Window"); }, 10));
  auto fileMenu = model->get_item_link(1, Gio::MenuModel::Link::SUBMENU);
  auto firstSection = fileMenu->get_item_link(0, Gio::MenuModel::Link::SECTION);
  ASSERT_TRUE(firstSection && firstSection->get_n_items() > 0);
  auto label = firstSection->get_item_attribute(0, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
  ASSERT_TRUE(label);
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get(), "New Window");
  test::pump(0.3);
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  EXPECT_TRUE(test::capturePng(*Glib::wrap(file), captures / "file-menu-opened.png"));
  // A menu nobody opened holds no items, and so no widgets for them, until it opens.
  EXPECT_EQ(itemsOf(2), 0) << "Edit";
  EXPECT_TRUE(bar->contentsDeferred());
  gtk_popover_popdown(GTK_POPOVER(file));
  GtkWidget* edit = popoverOf("Edit");
  ASSERT_TRUE(edit);
  gtk_popover_popup(GTK_POPOVER(edit));
  EXPECT_TRUE(test::runUntil([&] {
    int shown = 0;
    test::eachMenuItem(edit, [&](GtkWidget*, const std::string&) { ++shown; });
    return itemsOf(2) > 0 && shown > 0;
  }, 10));
  gtk_popover_popdown(GTK_POPOVER(edit));
}

}  // namespace
