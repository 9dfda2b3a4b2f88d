// The settings window over a real document window: changes made through its controls are in the
// settings file at once and reach the document's engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/document/Doc.hpp"
#include "app/settings/AboutPanel.hpp"
#include "app/settings/SettingsWindow.hpp"
#include "app/settings/Updater.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Changes settings through the window's controls and checks the result in up to three places: the
// Settings accessors, the settings file and the calls recorded by the document's engine. The
// fixture copies a sample drawing into its own folder, and openDocument must come before
// openSettings when a test wants the engine involved. The settings window reaches documents
// through a callback, so it also works with none open. A last test checks the about panel on its
// own, without the fixture.
const fs::path kSample = fs::path(QUOVA_SOURCE_DIR) / "resources" / "Samples" / "A-101 First Floor Plan.pdf";

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    test::startGtk();
    // The process id keeps test processes running at the same time apart. A folder left under the
    // same id is cleared first.
    folder = fs::temp_directory_path() / ("quova-settings-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(kSample, folder / "A-101.pdf");
  }
  void TearDown() override {
    // The settings window goes first, while the document it can list still exists. The folder goes
    // last, after the document that opened a file in it.
    window.reset();
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
    fs::remove_all(folder);
  }

  void openDocument() {
    doc = Doc::create(1200, 800);
    doc->window().present();
    doc->open(folder / "A-101.pdf");
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->url().has_value(); }, 30));
  }

  void openSettings() {
    // The callback holds a weak pointer, so the settings window does not keep the document alive.
    // With no document it returns an empty list.
    std::weak_ptr<Doc> weak = doc;
    window = std::make_unique<SettingsWindow>([weak] {
      std::vector<std::shared_ptr<Doc>> docs;
      if (auto d = weak.lock()) docs.push_back(d);
      return docs;
    });
    window->window().present();
    // The scale list is filled from the presets, so tests must not read or select a scale before
    // they are loaded.
    ASSERT_TRUE(test::runUntil([&] { return window->presetsLoaded(); }, 20));
  }

  // What the settings file holds now.
  Json settingsFile() {
    std::ifstream in(FileSettingsStore::standard().path());
    auto parsed = json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // Text that does not parse becomes an empty object, and the tests then see their fallback
    // values and fail.
    return parsed.value_or(Json::object());
  }

  // Returns the arguments of each recorded call of that name in the order made, so back() is the
  // latest. The answer comes through a callback, hence the wait on a flag; no answer counts as no
  // calls.
  std::vector<Json> engineCalls(const std::string& name) {
    std::optional<std::string> text;
    bool done = false;
    doc->evaluateText("window.quova.recordedCalls()", [&](std::optional<std::string> t) {
      text = std::move(t);
      done = true;
    });
    test::runUntil([&] { return done; });
    std::vector<Json> out;
    if (auto calls = json::parse(text.value_or("[]")); calls && calls->is_array())
      for (const auto& c : *calls)
        if (c.value("name", "") == name) out.push_back(c.value("args", Json::array()));
    return out;
  }

  // Gives no position if the title is not listed or the model is not a string list.
  static std::optional<guint> itemTitled(Gtk::DropDown& popup, const std::string& title) {
    auto model = std::dynamic_pointer_cast<Gtk::StringList>(popup.get_model());
    for (guint i = 0; model && i < model->get_n_items(); ++i)
      if (std::string(model->get_string(i)) == title) return i;
    return std::nullopt;
  }

  static std::string selectedTitle(Gtk::DropDown& popup) {
    auto model = std::dynamic_pointer_cast<Gtk::StringList>(popup.get_model());
    guint i = popup.get_selected();
    // With nothing selected GTK reports a position beyond any list, so the range check turns that
    // into an empty title.
    return model && i < model->get_n_items() ? std::string(model->get_string(i)) : "";
  }

  fs::path folder;
  std::shared_ptr<Doc> doc;
  std::unique_ptr<SettingsWindow> window;
};

// Three minutes and "sepia" are values the window does not offer, while 40 saves is one it does.
// Opening the window must not write its fallbacks over the first two.
TEST_F(SettingsWindowTest, ChangesReachTheSettingsFileAndTheOpenDocument) {
  Settings::setAutosaveMinutes(3);
  Settings::setCompactAfter(40);
  Settings::setTheme("sepia");
  Settings::setCheckSpelling(true);
  openDocument();
  openSettings();

  // Values the window does not list show their fallback and stay stored.
  EXPECT_EQ(selectedTitle(window->autosave()), "Every 2 minutes");
  EXPECT_EQ(selectedTitle(window->compact()), "After 40 appended saves");
  EXPECT_EQ(window->compact().get_selected(), 3u);
  EXPECT_EQ(selectedTitle(window->theme()), "System");
  EXPECT_EQ(Settings::autosaveMinutes(), 3);
  EXPECT_EQ(Settings::theme(), "sepia");
  // The engine's presets are listed; nothing stored selects an eighth of an inch to the foot.
  EXPECT_GT(window->presets().size(), 10u);
  EXPECT_EQ(selectedTitle(window->scale()), "1/8\" = 1'-0\"");

  if (const char* dir = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(window->window(), std::string(dir) + "/settings-window.png"));
  }

  // The author, as typed and confirmed with Return.
  window->author().set_text("Ada \"Q\" Lovelace");
  // Setting the text does not emit "activate", so the signal stands in for the Return key.
  g_signal_emit_by_name(window->author().gobj(), "activate");
  // An architectural scale.
  auto quarter = itemTitled(window->scale(), "1/4\" = 1'-0\"");
  ASSERT_TRUE(quarter);
  window->scale().set_selected(*quarter);
  // Autosave every five minutes.
  window->autosave().set_selected(3);
  // Spell checking off.
  window->spelling().set_active(false);

  // Read without running the main loop first, so each control must have written its change by the
  // time its handler returned.
  Json file = settingsFile();
  EXPECT_EQ(file.value("authorName", ""), "Ada \"Q\" Lovelace");
  EXPECT_EQ(file.value("autosaveMinutes", 0), 5);
  EXPECT_EQ(file.value("checkSpelling", true), false);
  // The scale is stored as JSON text inside a string, so it is parsed a second time.
  auto stored = json::parse(file.value("defaultScale", ""));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->value("name", ""), "1/4\" = 1'-0\"");
  EXPECT_EQ(stored->value("precision", 0), 16);
  EXPECT_EQ(stored->value("display", ""), "ftin");

  // Lets the engine receive the changes before its record is read.
  test::pump(0.3);
  auto authors = engineCalls("setAuthor");
  // back() on an empty vector is undefined, so each list is checked before its last call is used.
  ASSERT_FALSE(authors.empty());
  EXPECT_EQ(authors.back(), Json::array({"Ada \"Q\" Lovelace"}));
  auto scales = engineCalls("setDefaultScale");
  ASSERT_FALSE(scales.empty());
  EXPECT_EQ(scales.back(), Json::array({*stored}));
  auto autosaves = engineCalls("setAutosave");
  ASSERT_FALSE(autosaves.empty());
  // The engine takes seconds: five minutes times 60 is 300.
  EXPECT_EQ(autosaves.back(), Json::array({300}));
  auto editing = engineCalls("setEditingOptions");
  ASSERT_FALSE(editing.empty());
  // The fallback is true, so a missing option fails as well.
  EXPECT_EQ(editing.back()[0].value("spellcheck", true), false);

  // A built-in name stores nothing: the stored scale stays.
  window->theme().set_selected(2);
  EXPECT_EQ(Settings::theme(), "dark");
  window->theme().set_selected(0);
  EXPECT_EQ(Settings::theme(), "auto");
}

// With no engine to ask, the list holds exactly ten presets, where the test with a document
// expects more. The stored scale is cleared first, so finding none at the end means the selection
// stored nothing.
TEST_F(SettingsWindowTest, WithoutADocumentTheBuiltInScalesStoreNothing) {
  Settings::setDefaultScale(std::nullopt);
  openSettings();
  ASSERT_EQ(window->presets().size(), 10u);
  EXPECT_EQ(selectedTitle(window->scale()), "1/8\" = 1'-0\"");
  window->scale().set_selected(8);
  EXPECT_EQ(selectedTitle(window->scale()), "1:100");
  EXPECT_FALSE(Settings::defaultScale().has_value());
  // The update switch is kept in the settings.
  bool was = Updater::shared().automaticallyChecks();
  // Set to the opposite of its current state, so the switch really changes whatever was stored
  // before.
  window->updates().set_active(!was);
  EXPECT_EQ(Settings::automaticUpdateChecks(), !was);
}

TEST(AboutPanel, NamesTheProductAndItsVersionOnce) {
  test::startGtk();
  auto& panel = AboutPanel::show(nullptr);
  EXPECT_EQ(std::string(panel.get_program_name()), "Quova PDF");
  // Compared with the updater's version rather than a literal, so a new version needs no change
  // here.
  EXPECT_EQ(std::string(panel.get_version()), Updater::runningVersion());
  EXPECT_EQ(std::string(panel.get_comments()), "PDF markup and measurement for architecture firms.");
  EXPECT_TRUE(panel.get_visible());
  if (const char* dir = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(panel, std::string(dir) + "/about-panel.png"));
  }
  // Hidden so that it does not stay on screen for later tests.
  panel.hide();
}

}  // namespace
