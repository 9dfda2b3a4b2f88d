// The shortcut editor on the running application, with real pointer and key input through the X server:
// opened from Settings ▸ Shortcuts…, a key that Export Markups as CSV holds recorded for Print waits for
// Reassign, and OK moves it in the menus and in the settings file; Ctrl+Q and Ctrl+W pressed while a
// recorder records are recorded (and refused), not performed; Tab ends a recording and moves on, Delete
// clears the key, Escape ends only the recording, and a second Escape cancels the editor without writing
// anything; the shortcuts card's Customise… opens the editor on the card's window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/foundation/WidgetCapture.hpp"
#include "app/keyboard/KeyRecorder.hpp"
#include "app/keyboard/ShortcutsOverlay.hpp"
#include "app/keyboard/ShortcutsSheet.hpp"
#include "app/settings/SettingsWindow.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {

class ShortcutsSheetWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    delegate->buildMenu();
    bar = delegate->menus().bar();
    ASSERT_NE(bar, nullptr);
    ShortcutsSheet::menuBar() = [this] { return bar; };
    Shortcuts::overrides().setDryRun(std::nullopt);
    Shortcuts::overrides().setTable({});
    Shortcuts::apply(*bar);
  }
  void TearDown() override {
    if (auto* sheet = ShortcutsSheet::current()) sheet->cancel();
    test::pump(0.1);
    if (auto* settings = SettingsWindow::existing()) settings->window().hide();
    Shortcuts::overrides().setTable({});
    if (bar) Shortcuts::apply(*bar);
    ShortcutsSheet::menuBar() = [] { return AppDelegate::shared().menus().bar(); };
    test::ShellTest::TearDown();
  }

  static uitest::XInput& input() { return uitest::XInput::get(); }

  template <class W>
  static W* findWidget(Gtk::Widget& root, const std::function<bool(W&)>& wanted) {
    if (auto* w = dynamic_cast<W*>(&root); w && wanted(*w)) return w;
    for (Gtk::Widget* c = root.get_first_child(); c; c = c->get_next_sibling())
      if (W* found = findWidget<W>(*c, wanted)) return found;
    return nullptr;
  }
  static Gtk::Button* buttonNamed(Gtk::Widget& root, const std::string& name) {
    return findWidget<Gtk::Button>(root, [&](Gtk::Button& b) { return std::string(b.get_name()) == name; });
  }
  static Gtk::Button* buttonTitled(Gtk::Widget& root, const std::string& title) {
    return findWidget<Gtk::Button>(root, [&](Gtk::Button& b) { return b.get_label().raw() == title; });
  }

  // Clicks until `done` holds; a loaded machine may lose a click, so it clicks again only while the
  // state has not come.
  static bool clickUntil(Gtk::Widget& widget, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!test::runUntil([&] { return widget.get_mapped() && widget.get_width() > 0; }, 10)) return false;
      input().clickCentre(widget);
      if (test::runUntil(done, 10)) return true;
    }
    return false;
  }

  // The editor opened from the Settings window's "Shortcuts…" button.
  ShortcutsSheet* openFromSettings() {
    auto& settings = SettingsWindow::show([] { return std::vector<std::shared_ptr<Doc>>{}; });
    settings.window().present();
    if (!test::runUntil([&] { return settings.window().is_active(); }, 10)) return nullptr;
    // A window shown again takes the pointer once the server has it on screen: two frames drawn.
    auto clock = settings.window().get_frame_clock();
    const gint64 first = clock ? clock->get_frame_counter() : 0;
    test::runUntil([&] {
      settings.window().queue_draw();
      auto now = settings.window().get_frame_clock();
      return now && now->get_frame_counter() >= first + 2;
    }, 5);
    Gtk::Button* open = buttonTitled(settings.window(), "Shortcuts\u2026");
    if (!open) return nullptr;
    if (!clickUntil(*open, [] { return ShortcutsSheet::current() != nullptr; })) return nullptr;
    auto* sheet = ShortcutsSheet::current();
    if (!test::runUntil([&] { return sheet->window().is_active(); }, 10)) return nullptr;
    EXPECT_EQ(sheet->window().get_transient_for(), &settings.window());
    return sheet;
  }

  // Starts the command's recorder with a click.
  KeyRecorder* startRecording(ShortcutsSheet& sheet, const std::string& id) {
    KeyRecorder* recorder = sheet.recorder(id);
    if (!recorder) return nullptr;
    if (!clickUntil(*recorder, [&] { return sheet.recording() && sheet.recording()->recording(); })) return nullptr;
    return sheet.recording();
  }

  std::optional<MenuKey> menuKeyOf(const std::string& command) {
    for (const auto& e : menuEntries(bar->tree()))
      if (e.command == command) return e.key;
    return std::nullopt;
  }

  // Keeps a picture of the window in QUOVA_CAPTURE_DIR, when it is set.
  static void keepPicture(Gtk::Widget& widget, const std::string& name) {
    const char* dir = g_getenv("QUOVA_CAPTURE_DIR");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    if (auto texture = WidgetCapture::texture(widget)) texture->save_to_png((std::filesystem::path(dir) / name).string());
  }

  static Json settingsFile() {
    std::ifstream in(FileSettingsStore::standard().path());
    auto parsed = json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return parsed.value_or(Json::object());
  }

  MainMenuBar* bar = nullptr;
};

TEST_F(ShortcutsSheetWindow, AKeyTakenFromAnotherCommandMovesOnOk) {
  ShortcutsSheet* sheet = openFromSettings();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(menuKeyOf("exportCSV"), (MenuKey{"e", KeyModifier::Ctrl | KeyModifier::Shift}));

  ASSERT_NE(startRecording(*sheet, "file.print"), nullptr);
  input().chord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_e});
  ASSERT_TRUE(test::runUntil([&] { return sheet->editor().pending().contains("file.print"); }, 10));
  // The key waits: the working copy is as it was, and the note offers Reassign.
  EXPECT_TRUE(sheet->editor().draft().empty());
  const ShortcutCommand& print = *Shortcuts::catalog().command("file.print");
  EXPECT_EQ(sheet->editor().noteCell(print)->text, "Shift+Ctrl+E is Export Markups as CSV");

  Gtk::Button* reassign = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    reassign = buttonNamed(sheet->window(), "quova-shortcut-reassign-file.print");
    return reassign != nullptr;
  }, 10));
  ASSERT_TRUE(clickUntil(*reassign, [&] { return sheet->editor().draft().contains("file.print"); }));
  EXPECT_EQ(sheet->editor().draft(), (ShortcutTable{{"file.exportCsv", ""}, {"file.print", "shift+cmd+e"}}));
  EXPECT_EQ(sheet->editor().notes().at("file.exportCsv").text, "Shift+Ctrl+E moved to Print");

  Gtk::Button* ok = buttonTitled(sheet->window(), "OK");
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(clickUntil(*ok, [] { return ShortcutsSheet::current() == nullptr; }));

  EXPECT_EQ(menuKeyOf("printDocument"), (MenuKey{"e", KeyModifier::Ctrl | KeyModifier::Shift}));
  EXPECT_EQ(menuKeyOf("exportCSV"), std::nullopt);
  const auto accels = app->get_accels_for_action("app.printDocument");
  ASSERT_EQ(accels.size(), 1u);
  guint key = 0;
  GdkModifierType mods{};
  ASSERT_TRUE(gtk_accelerator_parse(accels[0].c_str(), &key, &mods));
  EXPECT_EQ(key, static_cast<guint>(GDK_KEY_e));
  EXPECT_EQ(mods, GdkModifierType(GDK_SHIFT_MASK | GDK_CONTROL_MASK));
  EXPECT_TRUE(app->get_accels_for_action("app.exportCSV").empty());
  EXPECT_EQ(settingsFile().value("shortcuts", Json()), Json({{"file.exportCsv", ""}, {"file.print", "shift+cmd+e"}}));
  // The Settings window's row counts the changes.
  auto* settings = SettingsWindow::existing();
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(findWidget<Gtk::Label>(settings->window(), [](Gtk::Label& l) { return l.get_text().raw() == "2 changed"; }), nullptr);
  keepPicture(settings->window(), "settings-keyboard-row.png");
}

TEST_F(ShortcutsSheetWindow, KeysOfTheApplicationAreRecordedNotPerformed) {
  int quits = 0;
  auto quit = bar->action("quit");
  ASSERT_TRUE(quit);
  auto counting = quit->signal_activate().connect([&quits](const Glib::VariantBase&) { ++quits; });
  ShortcutsSheet* sheet = openFromSettings();
  ASSERT_NE(sheet, nullptr);
  const auto windowsBefore = Gtk::Window::list_toplevels().size();

  struct Case {
    guint key;
    std::string note;
  };
  for (const auto& c : {Case{GDK_KEY_q, "Ctrl+Q: Kept for Quit Quova PDF"}, Case{GDK_KEY_w, "Ctrl+W: Kept for Close"}}) {
    ASSERT_NE(startRecording(*sheet, "file.print"), nullptr) << c.note;
    input().chord({GDK_KEY_Control_L, c.key});
    ASSERT_TRUE(test::runUntil([&] {
      auto it = sheet->editor().notes().find("file.print");
      return it != sheet->editor().notes().end() && it->second.text == c.note;
    }, 10)) << c.note;
    EXPECT_TRUE(sheet->editor().notes().at("file.print").warning);
    EXPECT_EQ(ShortcutsSheet::current(), sheet);
    EXPECT_TRUE(sheet->window().get_visible());
  }
  test::pump(0.2);
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(Gtk::Window::list_toplevels().size(), windowsBefore);
  EXPECT_TRUE(sheet->editor().draft().empty());

  // Escape while recording ends the recording and drops the row's note; the editor stays.
  ASSERT_NE(startRecording(*sheet, "file.print"), nullptr);
  input().tap(GDK_KEY_Escape);
  ASSERT_TRUE(test::runUntil([&] { return !sheet->editor().notes().contains("file.print"); }, 10));
  EXPECT_EQ(ShortcutsSheet::current(), sheet);
  EXPECT_EQ(sheet->recording(), nullptr);

  // Tab ends the recording without a key and moves the focus on.
  KeyRecorder* save = startRecording(*sheet, "file.saveDocument");
  ASSERT_NE(save, nullptr);
  input().tap(GDK_KEY_Tab);
  ASSERT_TRUE(test::runUntil([&] { return sheet->recording() == nullptr && !save->has_focus(); }, 10));
  EXPECT_FALSE(save->recording());
  EXPECT_TRUE(sheet->editor().draft().empty());

  // Delete (BackSpace) takes the key away: an explicit empty key in the working copy, shown as "None".
  ASSERT_NE(startRecording(*sheet, "file.saveDocument"), nullptr);
  input().tap(GDK_KEY_BackSpace);
  ASSERT_TRUE(test::runUntil([&] { return sheet->editor().draft().contains("file.saveDocument"); }, 10));
  EXPECT_EQ(sheet->editor().draft().at("file.saveDocument"), "");
  KeyRecorder* cleared = sheet->recorder("file.saveDocument");
  ASSERT_NE(cleared, nullptr);
  EXPECT_EQ(cleared->shownText(), "None");

  // With nothing recording, Escape is Cancel: the editor closes and the settings keep no shortcuts.
  ASSERT_NE(startRecording(*sheet, "file.revertDocument"), nullptr);
  input().chord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_j});
  ASSERT_TRUE(test::runUntil([&] { return sheet->editor().draft().contains("file.revertDocument"); }, 10));
  input().tap(GDK_KEY_Escape);
  ASSERT_TRUE(test::runUntil([] { return ShortcutsSheet::current() == nullptr; }, 10));
  EXPECT_TRUE(Shortcuts::overrides().table().empty());
  EXPECT_FALSE(settingsFile().contains("shortcuts"));
  counting.disconnect();
}

TEST_F(ShortcutsSheetWindow, OneEditorAtATime) {
  auto& first = ShortcutsSheet::show(nullptr);
  auto& second = ShortcutsSheet::show(nullptr);
  EXPECT_EQ(&first, &second);
  ASSERT_TRUE(test::runUntil([&] { return first.window().get_mapped(); }, 10));
  // A fixed command's recorder never takes the keyboard, and its note says why.
  KeyRecorder* quit = first.recorder("app.quit");
  ASSERT_NE(quit, nullptr);
  EXPECT_FALSE(quit->get_focusable());
  quit->start();
  EXPECT_FALSE(quit->recording());
  EXPECT_EQ(first.editor().noteCell(*Shortcuts::catalog().command("app.quit"))->text, "Can't be changed");
  // Restore All Defaults then Cancel changes nothing.
  Shortcuts::overrides().setTable({{"file.print", "cmd+k"}});
  first.cancel();
  ASSERT_TRUE(test::runUntil([] { return ShortcutsSheet::current() == nullptr; }, 10));
  auto& again = ShortcutsSheet::show(nullptr);
  EXPECT_EQ(again.editor().draft(), (ShortcutTable{{"file.print", "cmd+k"}}));
  again.restoreAll();
  EXPECT_TRUE(again.editor().draft().empty());
  again.cancel();
  ASSERT_TRUE(test::runUntil([] { return ShortcutsSheet::current() == nullptr; }, 10));
  EXPECT_EQ(Shortcuts::overrides().table(), (ShortcutTable{{"file.print", "cmd+k"}}));
}

TEST_F(ShortcutsSheetWindow, TheCardsCustomiseOpensTheEditorOnItsWindow) {
  start({test::kSample.string()});
  delegate->launch();
  bar = delegate->menus().bar();
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs()[0];
  ASSERT_TRUE(loaded(*doc));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  ShortcutsOverlay::toggle(*doc);
  ShortcutsOverlay* card = ShortcutsOverlay::shown(*doc);
  ASSERT_NE(card, nullptr);
  Gtk::Button* customise = buttonTitled(*card, "Customise\u2026");
  ASSERT_NE(customise, nullptr);
  EXPECT_TRUE(customise->is_sensitive());
  ASSERT_TRUE(clickUntil(*customise, [] { return ShortcutsSheet::current() != nullptr; }));
  EXPECT_EQ(ShortcutsSheet::current()->window().get_transient_for(), &doc->window());
  EXPECT_TRUE(test::runUntil([&] { return ShortcutsOverlay::shown(*doc) == nullptr; }, 10));
  ShortcutsSheet::current()->cancel();
  EXPECT_TRUE(test::runUntil([] { return ShortcutsSheet::current() == nullptr; }, 10));
}

}  // namespace
