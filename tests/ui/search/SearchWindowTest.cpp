// The find pane in a real window on a generated drawing of three sheets: Ctrl+F, a query typed and
// Return through the X server list the hits; the arrow keys and Return, Find Next and Find Previous
// move the engine through them, wrapping around; a toggle searches again and is kept in the user's
// defaults on disk.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/foundation/WidgetCapture.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/search/DocSearch.hpp"
#include "app/search/SearchOptionsBar.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace fs = std::filesystem;

namespace quova {
namespace {

class SearchWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    dir = fs::path(g_get_tmp_dir()) / ("quova-search-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    drawing = dir / "Doors.pdf";
    const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-search-drawing.mjs' '" +
                             drawing.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    Settings::setSheetsPlacement("left");
    Settings::setSidebarVisible(true);
    FileSettingsStore::standard().removeObject("searchMatchCase");
  }
  void TearDown() override {
    test::ShellTest::TearDown();
    Settings::setSheetsPlacement("bottom");
    fs::remove_all(dir);
  }

  // Opens the drawing in a window of the application, with the user's defaults in the settings on disk.
  std::shared_ptr<Doc> openDrawing() {
    start({drawing.string()});
    delegate->setDefaults({[](std::string_view key) { return FileSettingsStore::standard().object(key); },
                           [](std::string_view key, const Json& value) {
                             FileSettingsStore::standard().set(key, std::optional<Json>(value));
                           }});
    delegate->launch();
    if (delegate->docs().size() != 1) return nullptr;
    auto doc = delegate->docs()[0];
    if (!test::drawingRead(*doc, 3) || !test::runUntil([&] { return doc->markups().size() == 1; }, 30)) return nullptr;
    doc->window().present();
    if (!test::runUntil([&] { return doc->window().is_active(); }, 10)) return nullptr;
    return doc;
  }

  static void chord(std::initializer_list<unsigned long> keysyms) {
    test::XTest::get().chord(keysyms);
    test::pump(0.05);
  }

  static std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static fs::path captures() {
    fs::path out = fs::path(QUOVA_BINARY_DIR) / "test-captures";
    fs::create_directories(out);
    return out;
  }

  fs::path dir;
  fs::path drawing;
};

TEST_F(SearchWindow, FindsStepsThroughTheHitsAndKeepsItsToggles) {
  ASSERT_TRUE(test::XTest::get().usable());
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  auto& sidebar = doc->sidebar();
  auto& search = doc->search();
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  test::pump(0.2);

  // Ctrl+F gives the sidebar's search field the keyboard and shows the options bar.
  chord({GDK_KEY_Control_L, GDK_KEY_f});
  ASSERT_TRUE(test::runUntil([&] {
    auto* focus = doc->window().get_focus();
    return focus && (focus == &sidebar.filter() || focus->is_ancestor(sidebar.filter()));
  }, 10));
  EXPECT_TRUE(sidebar.searchBar().get_visible());

  // DOOR and Return: two hits in the sheets' text, one in a markup's comment.
  for (auto key : {GDK_KEY_d, GDK_KEY_o, GDK_KEY_o, GDK_KEY_r}) chord({GDK_KEY_Shift_L, static_cast<unsigned long>(key)});
  ASSERT_TRUE(test::runUntil([&] { return sidebar.filter().get_text() == "DOOR"; }, 10)) << sidebar.filter().get_text();
  chord({GDK_KEY_Return});
  ASSERT_TRUE(test::runUntil([&] { return sidebar.searchStatus().get_text() == "3 hits \u00B7 1 in markups"; }, 30))
      << sidebar.searchStatus().get_text();
  EXPECT_TRUE(sidebar.searchShown());
  EXPECT_EQ(search.counter().get_text(), "3");
  // Three sheets with hits: a header and its hits each.
  EXPECT_EQ(g_list_model_get_n_items(G_LIST_MODEL(sidebar.list().get_model()->gobj())), 6u);
  test::pump(0.5);
  EXPECT_TRUE(test::capturePng(doc->window(), captures() / "search-pane.png"));

  // The drawing is on the last sheet; Down selects the first hit without moving it, Return shows it.
  doc->call("window.quova.goTo(2)");
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2; }, 10));
  chord({GDK_KEY_Down});
  EXPECT_TRUE(test::runUntil([&] { return search.counter().get_text() == "1 of 3"; }, 5)) << search.counter().get_text();
  test::pump(0.3);
  EXPECT_EQ(doc->pageIndex(), 2);
  chord({GDK_KEY_Return});
  EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == 0; }, 10)) << doc->pageIndex();

  // Find Next goes to the markup's sheet, then the third hit, then round to the first; Find Previous
  // from the first goes round to the last.
  struct Step {
    bool next;
    long long page;
    const char* counter;
  };
  const Step steps[] = {{true, 1, "2 of 3"}, {true, 2, "3 of 3"}, {true, 0, "1 of 3"}, {false, 2, "3 of 3"}};
  for (const auto& s : steps) {
    if (s.next) chord({GDK_KEY_Control_L, GDK_KEY_g});
    else chord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_g});
    EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == s.page && search.counter().get_text() == s.counter; }, 10))
        << (s.next ? "next " : "previous ") << s.counter << ": page " << doc->pageIndex() << ", "
        << search.counter().get_text();
  }
  // Back on the markup's hit for the picture of the pane with a hit shown.
  chord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_g});
  EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == 1; }, 10));
  test::pump(1.5);
  EXPECT_TRUE(test::capturePng(doc->window(), captures() / "search-hit.png"));

  // A click on a hit's row shows it; the arrow keys in the list move onto the hits only, showing each.
  test::Input input;
  auto* lastHit = sidebar.cell(5);
  ASSERT_NE(lastHit, nullptr);
  test::clickWidget(input, *lastHit);
  EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2 && search.counter().get_text() == "3 of 3"; }, 10))
      << doc->pageIndex() << " " << search.counter().get_text();
  test::pump(0.6);  // past the double-click time
  // Up passes over the third sheet's header (which is not selected) onto the markup's hit.
  chord({GDK_KEY_Up});
  test::pump(0.2);
  EXPECT_EQ(search.counter().get_text(), "3 of 3");
  EXPECT_FALSE(gtk_selection_model_is_selected(GTK_SELECTION_MODEL(sidebar.list().get_model()->gobj()), 4));
  chord({GDK_KEY_Up});
  EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == 1 && search.counter().get_text() == "2 of 3"; }, 10))
      << doc->pageIndex() << " " << search.counter().get_text();

  // Markups mode searches the markups alone, without their toggle; Text searches both again.
  EXPECT_TRUE(test::clickUntil(input, search.bar().modeButton(SearchController::Mode::markups),
                               [&] { return sidebar.searchStatus().get_text() == "1 hit \u00B7 1 in markups"; }, 30))
      << sidebar.searchStatus().get_text();
  EXPECT_FALSE(search.bar().markups().get_visible());
  test::pump(0.6);  // past the double-click time
  EXPECT_TRUE(test::clickUntil(input, search.bar().modeButton(SearchController::Mode::text),
                               [&] { return sidebar.searchStatus().get_text() == "3 hits \u00B7 1 in markups"; }, 30))
      << sidebar.searchStatus().get_text();
  EXPECT_TRUE(search.bar().markups().get_visible());
  test::pump(0.6);

  // "Aa" searches again: the markup's "door" no longer matches; the choice is in the defaults on disk.
  test::clickWidget(input, search.bar().matchCase());
  EXPECT_TRUE(search.bar().matchCase().get_active());
  EXPECT_TRUE(test::runUntil([&] { return sidebar.searchStatus().get_text() == "2 hits"; }, 30))
      << sidebar.searchStatus().get_text();
  EXPECT_EQ(FileSettingsStore::standard().object("searchMatchCase"), Json(true));
  const std::string stored = fileText(FileSettingsStore::folder() / "standard.json");
  const auto onDisk = json::parse(stored);
  ASSERT_TRUE(onDisk) << stored;
  EXPECT_EQ(json::boolean(*onDisk, "searchMatchCase"), true) << stored;

  // Escape ends the search: the sheets come back.
  sidebar.filter().grab_focus();
  chord({GDK_KEY_Escape});
  EXPECT_TRUE(test::runUntil([&] { return !sidebar.searchShown(); }, 5));
  EXPECT_FALSE(sidebar.searchBar().get_visible());
  EXPECT_EQ(g_list_model_get_n_items(G_LIST_MODEL(sidebar.list().get_model()->gobj())), 3u);

  // Search for Selected Text searches the text selected in the drawing, with the options kept.
  doc->receive(Json{{"type", "textSelection"}, {"text", " DOOR\n"}});
  delegate->menus().refresh();
  app->activate_action("searchSelectedText");
  EXPECT_TRUE(test::runUntil([&] { return sidebar.searchShown() && sidebar.searchStatus().get_text() == "2 hits"; }, 30))
      << sidebar.searchStatus().get_text();
  EXPECT_EQ(std::string(sidebar.filter().get_text()), "DOOR");
  // Moving a sheet ends the search: its hits' sheets have moved.
  doc->call("window.quova.movePages([0], 2)");
  EXPECT_TRUE(test::runUntil([&] { return !sidebar.searchShown(); }, 10));
  FileSettingsStore::standard().removeObject("searchMatchCase");
}

// A pattern that backtracks without end runs beside the drawing, which stays responsive, and
// cancelSearch ends it.
TEST_F(SearchWindow, AnEndlessPatternIsStoppedByCancel) {
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  std::optional<std::string> outcome;
  doc->pageAsync(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'slow', type: 'rect', page: 0, contents: 'a'.repeat(40) + '!', "
      "geometry: { rect: [10, 10, 40, 40] } } }]); "
      "const p = window.quova.search('(a+)+$', { regex: true, text: false, markups: true }); "
      "await new Promise((r) => setTimeout(r, 300)); "
      "window.quova.cancelSearch(); "
      "try { await p; return 'finished'; } catch (e) { return String(e.message); }",
      Json::object(), [&](std::optional<Json> value, std::optional<std::string> error) {
        outcome = value && value->is_string() ? value->get<std::string>() : error.value_or("?");
      });
  ASSERT_TRUE(test::runUntil([&] { return outcome.has_value(); }, 20)) << "the page did not answer";
  EXPECT_EQ(*outcome, "cancelled");
}

// A pattern that backtracks without end: the page's search, Replace's count and the replacement each end
// after a while with the pattern said to be too complex, and no markup changes.
TEST_F(SearchWindow, APatternTooComplexEndsTheSearchAndTheReplaceWithThatSaidAndNothingChanged) {
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  const char* calls[] = {"window.quova.search('^(a|aa)+$', { regex: true, text: false, markups: true })",
                         "window.quova.replaceInMarkups('^(a|aa)+$', 'b', { regex: true, dryRun: true })",
                         "window.quova.replaceInMarkups('^(a|aa)+$', 'b', { regex: true })"};
  for (const char* call : calls) {
    std::optional<std::string> outcome;
    // The page's own matcher gives up on one such text after a while: many of them make the search long.
    doc->pageAsync(std::string("window.quova.applyEdits(Array.from({ length: 12 }, (_, k) => ({ op: 'put', markup: { id: "
                               "k ? `slow${k}` : 'slow', type: 'rect', page: 0, contents: 'a'.repeat(60) + '!', geometry: "
                               "{ rect: [10, 10, 40, 40] } } }))); const p = ") +
                       call + "; try { await p; return 'finished'; } catch (e) { return String(e.message); }",
                   Json::object(), [&](std::optional<Json> value, std::optional<std::string> error) {
                     outcome = value && value->is_string() ? value->get<std::string>() : error.value_or("?");
                   });
    ASSERT_TRUE(test::runUntil([&] { return outcome.has_value(); }, 30)) << call;
    EXPECT_TRUE(outcome->starts_with("The pattern is too complex")) << call << ": " << *outcome;
  }
  bool unchanged = false;
  for (const auto& m : doc->markups())
    if (m.value("id", std::string()) == "slow") unchanged = m.value("contents", std::string()) == std::string(60, 'a') + "!";
  EXPECT_TRUE(unchanged);
}

// Replace… through the X server: the replacement typed into the first question, the second question
// answered with Replace; the markup's comment changes, the shown search follows, and Undo puts it back.
TEST_F(SearchWindow, ReplacesInTheMarkupsThroughBothQuestionsAndUndoPutsItBack) {
  ASSERT_TRUE(test::XTest::get().usable());
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  auto& sidebar = doc->sidebar();
  auto& search = doc->search();
  auto comment = [&] { return doc->markups().empty() ? std::string() : doc->markups()[0].value("contents", std::string()); };
  ASSERT_EQ(comment(), "Check the door swing here");

  search.focus();
  sidebar.setFilterText("DOOR");
  search.controller().run("DOOR");
  ASSERT_TRUE(test::runUntil([&] { return sidebar.searchStatus().get_text() == "3 hits \u00B7 1 in markups"; }, 30))
      << sidebar.searchStatus().get_text();

  test::Input input;
  test::clickWidget(input, search.bar().replaceButton());
  ASSERT_TRUE(test::runUntil([&] { return search.alert() && search.alert()->window().is_active(); }, 10));
  EXPECT_EQ(search.alert()->title(), "Replace \u201CDOOR\u201D in markups");
  ASSERT_NE(search.alertField(), nullptr);
  EXPECT_EQ(std::string(search.alertField()->get_placeholder_text()), "Replace with");
  ASSERT_TRUE(test::runUntil([&] {
    auto* focus = search.alert()->window().get_focus();
    return focus && (focus == search.alertField() || focus->is_ancestor(*search.alertField()));
  }, 5));
  test::pump(0.2);
  WidgetCapture::savePng(search.alert()->window(), captures() / "search-replace-ask.png");
  for (auto key : {GDK_KEY_g, GDK_KEY_a, GDK_KEY_t, GDK_KEY_e}) chord({GDK_KEY_Shift_L, static_cast<unsigned long>(key)});
  ASSERT_TRUE(test::runUntil([&] { return search.alertField() && search.alertField()->get_text() == "GATE"; }, 10));
  chord({GDK_KEY_Return});  // Continue is the default

  ASSERT_TRUE(test::runUntil([&] {
    return search.alert() && search.alert()->title() == "Replace 1 match in 1 markup?" && search.alert()->window().is_active();
  }, 30)) << (search.alert() ? search.alert()->title() : "no alert");
  EXPECT_EQ(comment(), "Check the door swing here") << "counting changes nothing";
  test::pump(0.2);
  WidgetCapture::savePng(search.alert()->window(), captures() / "search-replace-confirm.png");
  test::pump(0.6);  // past the double-click time
  test::clickWidget(input, search.alert()->button(0));

  EXPECT_TRUE(test::runUntil([&] { return comment() == "Check the GATE swing here"; }, 30)) << comment();
  // The search ran again: the markup no longer holds DOOR.
  EXPECT_TRUE(test::runUntil([&] { return sidebar.searchStatus().get_text() == "2 hits"; }, 30))
      << sidebar.searchStatus().get_text();
  EXPECT_FALSE(search.alert());

  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  delegate->menus().refresh();
  app->activate_action("undo");
  EXPECT_TRUE(test::runUntil([&] { return comment() == "Check the door swing here"; }, 30)) << comment();
}

// The capture aid searches as the environment asks, without keeping its options, and shows the hit it
// names: the second by default, the last for a number past the hits.
TEST_F(SearchWindow, TheCaptureAidSearchesAndShowsTheHitTheEnvironmentNames) {
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  auto& sidebar = doc->sidebar();
  auto& search = doc->search();
  struct Case {
    const char* options;
    const char* hit;
    const char* status;
    const char* counter;
    long long page;
  };
  const Case cases[] = {
      {R"({"matchCase":true})", nullptr, "2 hits", "2 of 2", 2},
      {"not json", "7", "3 hits \u00B7 1 in markups", "3 of 3", 2},
      {nullptr, "0", "3 hits \u00B7 1 in markups", "1 of 3", 0},
  };
  for (const auto& c : cases) {
    if (c.options) ::setenv("QUOVA_SCREENSHOT_SEARCH_OPTIONS", c.options, 1);
    else ::unsetenv("QUOVA_SCREENSHOT_SEARCH_OPTIONS");
    if (c.hit) ::setenv("QUOVA_SCREENSHOT_SEARCH_HIT", c.hit, 1);
    else ::unsetenv("QUOVA_SCREENSHOT_SEARCH_HIT");
    search.controller().useOptions(SearchOptions{});
    doc->call("window.quova.goTo(1)");
    ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 1; }, 10));
    search.screenshotAid("DOOR");
    // The environment is read at once.
    ::unsetenv("QUOVA_SCREENSHOT_SEARCH_OPTIONS");
    ::unsetenv("QUOVA_SCREENSHOT_SEARCH_HIT");
    EXPECT_TRUE(test::runUntil([&] {
      return sidebar.searchStatus().get_text() == c.status && search.counter().get_text() == c.counter &&
             doc->pageIndex() == c.page;
    }, 30)) << c.counter << ": " << sidebar.searchStatus().get_text() << ", " << search.counter().get_text() << ", sheet "
            << doc->pageIndex();
    EXPECT_TRUE(sidebar.searchBar().get_visible());
    if (c.options && std::string(c.options).front() == '{') {
      EXPECT_TRUE(search.bar().matchCase().get_active());
      EXPECT_EQ(FileSettingsStore::standard().object("searchMatchCase"), std::nullopt) << "the options are not kept";
      test::pump(1.0);
      EXPECT_TRUE(test::capturePng(doc->window(), captures() / "search-capture-aid.png"));
    }
  }
}

}  // namespace
}  // namespace quova
