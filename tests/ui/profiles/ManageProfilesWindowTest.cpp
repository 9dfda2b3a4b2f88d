// The Profiles window worked with the pointer and the keyboard, its cells named for assistive tools by
// column and value, the settings window's profile rows following a firm profile, and the firm profile
// applied again when the application becomes active.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/devtools/AXAudit.hpp"
#include "app/foundation/Accessibility.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/FirmProfileWatch.hpp"
#include "app/profiles/ManageProfilesWindow.hpp"
#include "app/profiles/ProfileSettingsRows.hpp"
#include "app/profiles/ProfilesMenu.hpp"
#include "app/settings/SettingsWindow.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {

namespace fs = std::filesystem;
using ManageColumn = ManageProfilesWindow::Column;
using ManageCommand = ManageProfilesWindow::Command;

// Screenshots go in a folder under the build directory. Creating a folder that already exists is
// not an error, so each capture can call this without checking first.
fs::path manageCaptures() {
  auto folder = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(folder);
  return folder;
}

// Presses the widget with the pointer (or activates it without an X test extension), again while the
// effect has not shown: a loaded machine can lose a press.
bool managePress(Gtk::Widget& widget, const std::function<bool()>& effect) {
  // Each of the three attempts waits for the widget to be laid out, presses it and polls the
  // effect. The effect has to be a state that lasts, such as a row that now exists, since a state
  // that comes and goes between polls would be missed and the widget pressed again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    test::runUntil([&] { return widget.get_mapped() && widget.get_width() > 0; }, 5);
    // Without the X test extension only a Gtk::Button can be worked. For any other widget, such as
    // a table cell's label, nothing is pressed and the effect is merely waited for.
    if (uitest::XInput::get().available()) uitest::XInput::get().clickCentre(widget);
    else if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) button->activate();
    if (test::runUntil(effect, 5)) return true;
  }
  return false;
}

// Replaces the focused field's text by typing `text`.
void manageType(const std::string& text) {
  auto& input = uitest::XInput::get();
  // Control+A selects the whole text, so the first typed character replaces it instead of being
  // added to the proposed name.
  input.chord({GDK_KEY_Control_L, GDK_KEY_a});
  test::pump(0.1);
  for (char c : text) {
    // The key is looked up by its lower case form and capitals are sent with Shift, so "Site"
    // becomes Shift+s, i, t, e. The text is walked byte by byte, so it must be ASCII. The cast to
    // unsigned char keeps tolower within the range it is defined for.
    const guint key = gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(static_cast<unsigned char>(c))));
    if (c == ' ') input.tap(GDK_KEY_space);
    else if (std::isupper(static_cast<unsigned char>(c))) input.tap(key, GDK_KEY_Shift_L);
    else input.tap(key);
  }
  test::pump(0.1);
}

// Depth-first search that starts with the root itself and follows the children in order, so with
// several entries the first one wins. Gives null when there is none, which callers have to check.
Gtk::Entry* manageField(Gtk::Widget& root) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&root)) return entry;
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
    if (auto* found = manageField(*child)) return found;
  return nullptr;
}

// Every test gets its own library folder through QUOVA_PROFILES_DIR, while the profile state is
// kept by the shared host. That state is therefore cleared both before and after a test, so that
// neither an earlier test file nor a later one sees a leftover active name, firm path or column.
class ManageProfilesUi : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { uitest::initGtk(); }

  void SetUp() override {
    ::setenv("QUOVA_PROFILES_DIR", library.path().c_str(), 1);
    // The host is cleared before the base class sets up the shell, so the shell starts with no
    // active profile and no firm profile to follow.
    auto& host = AppProfileHost::shared();
    Profiles::setActiveName(host, std::nullopt);
    Profiles::setFirmProfilePath(host, std::nullopt);
    Profiles::setFirmProfileApplied(host.store(), 0);
    test::ShellTest::SetUp();
  }
  // A test that stopped halfway can leave a question open. It gets its second answer, the one used
  // as Cancel in these tests, and the window is hidden before the base class takes the shell down.
  void TearDown() override {
    if (auto* window = ManageProfilesWindow::current()) {
      if (auto* alert = window->shownAlert()) alert->answer(ListAlert::first + 1);
      test::pump(0.1);
      window->window().hide();
    }
    test::ShellTest::TearDown();
    auto& host = AppProfileHost::shared();
    Profiles::setActiveName(host, std::nullopt);
    Profiles::setFirmProfilePath(host, std::nullopt);
    // Applying a firm profile also sets the host's columns, as the settings rows test does, so
    // they are emptied along with the names.
    Profiles::setColumns(host.store(), {});
    ::unsetenv("QUOVA_PROFILES_DIR");
  }

  // Writes the smallest profile these tests need, a format and a name. ASSERT_TRUE in a helper
  // leaves only the helper: after a failed write the calling test goes on and fails at its next
  // check of the library.
  void writeProfile(const std::string& name) {
    ASSERT_TRUE(Profiles::write({{"format", "quova-profile"}, {"name", name}}, library / ProfileFile::fileName(name)));
  }

  std::vector<std::string> names(ManageProfilesWindow& window) {
    std::vector<std::string> out;
    for (const auto& entry : window.entries()) out.push_back(entry.name);
    return out;
  }

  // Row numbers hold only until the list changes: saving "Site" moves "Work" from row 0 to row 1.
  // The tests therefore look the row up again after each command. Gives nullopt when no entry has
  // the name.
  std::optional<std::size_t> rowOf(ManageProfilesWindow& window, const std::string& name) {
    for (std::size_t i = 0; i < window.entries().size(); ++i)
      if (window.entries()[i].name == name) return i;
    return std::nullopt;
  }

  // Clicks the row's name cell until it is the selected row.
  bool pick(ManageProfilesWindow& window, const std::string& name) {
    // The row is found once and the list must not change during the click. Since the row is known
    // to hold a value here, comparing it with the selection can't succeed on two empty optionals.
    auto row = rowOf(window, name);
    if (!row) return false;
    Gtk::Label* cell = nullptr;
    // The label is fetched again at each poll, because the table may not have made or sized the
    // cell yet. When the wait succeeds, the cell is not null and has a width to click in.
    if (!test::runUntil([&] { return (cell = window.cellLabel(*row, ManageColumn::name)) && cell->get_width() > 0; }, 5))
      return false;
    return managePress(*cell, [&] { return window.selected() == row; });
  }

  // Types a name into the prompt shown now and confirms it with Return.
  bool answerPrompt(ManageProfilesWindow& window, const std::string& expectedTitle, const std::string& initial,
                    const std::string& typed, const std::string& capture = "") {
    // False means that the prompt or its field never came, or that the prompt did not end. A wrong
    // title or a wrong proposed name is reported as a failure too, but the prompt is still
    // answered so that the test can go on.
    if (!test::runUntil([&] { return window.shownAlert() && window.shownAlert()->window().is_visible(); }, 5))
      return false;
    auto* alert = window.shownAlert();
    EXPECT_EQ(alert->title(), expectedTitle);
    auto* field = manageField(alert->window());
    if (!field) return false;
    EXPECT_EQ(std::string(field->get_text()), initial);
    if (!capture.empty() && test::runUntil([&] { return field->get_width() > 0; }, 5))
      EXPECT_TRUE(test::capturePng(alert->window(), manageCaptures() / capture));
    // Typed keys go to whatever has the focus. GTK gives the focus to the text widget inside an
    // entry, not to the entry itself, so a descendant of the field counts as well.
    test::runUntil([&] {
      auto* focus = alert->window().get_focus();
      return focus && (focus == field || focus->is_ancestor(*field));
    }, 3);
    manageType(typed);
    if (!test::runUntil([&] { return std::string(field->get_text()) == typed; }, 5)) {
      // A lost key: the text is set as the keys would have left it.
      field->set_text(typed);
    }
    // The prompt is released once it has ended: it is looked at only while it is still the one shown.
    auto ended = [&] {
      // The comparison with the kept pointer comes first and also covers null, so the title and
      // the window are read only from an alert that is shown now. For example, typing the taken
      // name "Work" ends the save prompt by bringing up "Replace “Work”?".
      auto* now = window.shownAlert();
      // A question that follows can take the released prompt's place: its title tells them apart.
      return now != alert || now->title() != expectedTitle || !now->window().is_visible();
    };
    uitest::XInput::get().tap(GDK_KEY_Return);
    if (test::runUntil(ended, 3)) return true;
    // Reached only when Return had no effect. The last poll found the same alert still shown under
    // the same title, so the pointer can still be used to press its first button.
    return managePress(alert->button(0), ended);
  }

  // A fixture member exists before SetUp hands its path to the environment and outlives TearDown.
  // GoogleTest builds a new fixture for each test, so no library is shared between tests.
  test::TempFolder library{"manage-profiles"};
};

// One long run in which each step starts from the library the step before it left: Site is saved,
// Work is copied twice, one copy becomes Yard, Site is deleted and Work is made active again.
// Moving or removing a step changes the names and rows expected after it.
TEST_F(ManageProfilesUi, TheWindowsCommandsWorkOnTheLibraryAndTheStatusFollows) {
  auto& host = AppProfileHost::shared();
  writeProfile("Work");
  writeProfile("Work 2");
  Profiles::setActiveName(host, "Work");
  ManageProfilesWindow::show();
  auto* window = ManageProfilesWindow::current();
  ASSERT_TRUE(window);
  ASSERT_TRUE(test::runUntil([&] { return window->window().is_visible() && window->table().get_height() > 0; }, 10));
  EXPECT_EQ(window->window().get_title(), "Profiles");
  EXPECT_EQ(names(*window), (std::vector<std::string>{"Work", "Work 2"}));
  EXPECT_EQ(window->selected(), 0u);
  EXPECT_EQ(window->cellText(0, ManageColumn::active), "✓");
  EXPECT_EQ(window->cellText(1, ManageColumn::active), "");
  EXPECT_EQ(std::string(window->status().get_text()), "Active: Work  ·  " + library.path().string());

  // New from Current… proposes a free name; the typed one is saved and becomes the active profile.
  window->button(ManageCommand::newFromCurrent).grab_focus();
  ASSERT_TRUE(managePress(window->button(ManageCommand::newFromCurrent), [&] { return window->shownAlert() != nullptr; }));
  // "Work" is active and "Work 2" is taken, so the next free name proposed is "Work 3".
  ASSERT_TRUE(answerPrompt(*window, "Save the current setup as a profile", "Work 3", "Site", "manage-profiles-name.png"));
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(library / "Site.quova-profile.json"); }, 5));
  // The list is in name order, so the new "Site" comes in at row 0, and the check mark is looked
  // for there from now on.
  EXPECT_TRUE(test::runUntil([&] { return names(*window) == std::vector<std::string>{"Site", "Work", "Work 2"}; }, 5));
  EXPECT_EQ(Profiles::activeName(host.store()), "Site");
  EXPECT_TRUE(test::runUntil([&] { return window->cellText(0, ManageColumn::active) == "✓"; }, 5));
  // Searching backwards from position 0 can match only at the start, which makes this a test of
  // the prefix that leaves the folder path out.
  EXPECT_EQ(std::string(window->status().get_text()).rfind("Active: Site  ·  ", 0), 0u);

  // Duplicate twice, then rename the second copy.
  ASSERT_TRUE(pick(*window, "Work"));
  ASSERT_TRUE(managePress(window->button(ManageCommand::duplicate), [&] { return rowOf(*window, "Work copy").has_value(); }));
  // "Work" is picked again so that the second copy is made from it, whatever row the first copy
  // left selected. "Work copy" is taken by now, hence "Work copy 2".
  ASSERT_TRUE(pick(*window, "Work"));
  ASSERT_TRUE(managePress(window->button(ManageCommand::duplicate), [&] { return rowOf(*window, "Work copy 2").has_value(); }));
  EXPECT_EQ(Profiles::activeName(host.store()), "Site");
  ASSERT_TRUE(pick(*window, "Work copy 2"));
  ASSERT_TRUE(managePress(window->button(ManageCommand::rename), [&] { return window->shownAlert() != nullptr; }));
  ASSERT_TRUE(answerPrompt(*window, "Rename “Work copy 2”", "Work copy 2", "Yard"));
  EXPECT_TRUE(test::runUntil([&] { return rowOf(*window, "Yard") && !rowOf(*window, "Work copy 2"); }, 5));
  // Renaming moves the profile to a file of the new name; a file left under the old name would
  // bring the old profile back into the list.
  EXPECT_FALSE(fs::exists(library / "Work copy 2.quova-profile.json"));

  // A taken name beeps and changes nothing.
  ASSERT_TRUE(test::runUntil([&] { return window->shownAlert() == nullptr; }, 5));
  ASSERT_TRUE(pick(*window, "Yard"));
  // The count is taken just before the command, so the check below sees only the beep caused by
  // the refused name.
  const int before = window->beeps();
  ASSERT_TRUE(managePress(window->button(ManageCommand::rename), [&] { return window->shownAlert() != nullptr; }));
  ASSERT_TRUE(answerPrompt(*window, "Rename “Yard”", "Yard", "Work"));
  EXPECT_TRUE(test::runUntil([&] { return window->beeps() == before + 1; }, 5));
  EXPECT_EQ(names(*window), (std::vector<std::string>{"Site", "Work", "Work 2", "Work copy", "Yard"}));

  // Deleting the active profile leaves none active.
  ASSERT_TRUE(test::runUntil([&] { return window->shownAlert() == nullptr; }, 5));
  ASSERT_TRUE(pick(*window, "Site"));
  ASSERT_TRUE(managePress(window->button(ManageCommand::remove), [&] { return window->shownAlert() != nullptr; }));
  auto* question = window->shownAlert();
  EXPECT_EQ(question->title(), "Delete the profile “Site”?");
  ASSERT_TRUE(managePress(question->button(0), [&] { return !fs::exists(library / "Site.quova-profile.json"); }));
  EXPECT_TRUE(test::runUntil([&] { return !Profiles::activeName(host.store()); }, 5));
  EXPECT_TRUE(test::runUntil(
      [&] { return std::string(window->status().get_text()).rfind("Active: none  ·  ", 0) == 0; }, 5));
  EXPECT_FALSE(rowOf(*window, "Site"));

  // A double click on a row asks to switch to it, and the check mark follows the switch.
  ASSERT_TRUE(test::runUntil([&] { return window->shownAlert() == nullptr; }, 5));
  // With "Site" gone the rows have moved up, so the number found earlier for "Work" no longer
  // holds.
  auto workRow = rowOf(*window, "Work");
  ASSERT_TRUE(workRow);
  Gtk::Label* cell = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (cell = window->cellLabel(*workRow, ManageColumn::name)) != nullptr; }, 5));
  // managePress sends single clicks, so the double click has its own retry loop, which stops as
  // soon as the question is up. Without the X test extension the table's activate signal is
  // emitted with the row number instead.
  for (int attempt = 0; attempt < 3 && !ProfilesMenu::shownAlert(); ++attempt) {
    if (uitest::XInput::get().available())
      uitest::XInput::get().doubleClick(*cell, cell->get_width() / 2.0, cell->get_height() / 2.0);
    else
      g_signal_emit_by_name(window->table().gobj(), "activate", static_cast<guint>(*workRow));
    test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5);
  }
  ASSERT_TRUE(ProfilesMenu::shownAlert());
  auto* switchAlert = ProfilesMenu::shownAlert();
  EXPECT_EQ(switchAlert->title(), "Switch to “Work”?");
  ASSERT_TRUE(managePress(switchAlert->button(0), [&] { return Profiles::activeName(host.store()) == "Work"; }));
  EXPECT_TRUE(test::runUntil([&] {
    auto row = rowOf(*window, "Work");
    return row && window->cellText(*row, ManageColumn::active) == "✓" && window->selected() == row;
  }, 5));
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(window->window(), manageCaptures() / "manage-profiles-window.png"));

  // With nothing selected the four commands on a row only beep.
  window->select(std::nullopt);
  ASSERT_EQ(window->selected(), std::nullopt);
  const int quiet = window->beeps();
  for (auto command : {ManageCommand::duplicate, ManageCommand::rename, ManageCommand::remove, ManageCommand::setActive}) {
    const int now = window->beeps();
    EXPECT_TRUE(managePress(window->button(command), [&] { return window->beeps() > now; }));
  }
  // The loop accepts one beep or more for each command; the total pins it to exactly one each. A
  // command that beeped twice would make it quiet + 5.
  EXPECT_EQ(window->beeps(), quiet + 4);
  EXPECT_EQ(window->shownAlert(), nullptr);
  EXPECT_EQ(ProfilesMenu::shownAlert(), nullptr);
}

TEST_F(ManageProfilesUi, EachCellIsNamedByItsColumnAndValue) {
  ASSERT_TRUE(Profiles::write({{"format", "quova-profile"}, {"name", "Site"}, {"firm", "Veltrane"}},
                              library / ProfileFile::fileName("Site")));
  writeProfile("Work");
  Profiles::setActiveName(AppProfileHost::shared(), "Work");
  ManageProfilesWindow::show();
  auto* window = ManageProfilesWindow::current();
  ASSERT_TRUE(window);
  // Rows are filled in after the window shows, so the wait is for the last column of the second
  // row to have a width.
  ASSERT_TRUE(test::runUntil([&] {
    return window->window().is_visible() && window->cellLabel(1, ManageColumn::modified) &&
           window->cellLabel(1, ManageColumn::modified)->get_width() > 0;
  }, 10));
  ASSERT_EQ(names(*window), (std::vector<std::string>{"Site", "Work"}));

  // The date differs from run to run, so the expected name is built from the cell's own text. An
  // empty cell would match this too, which is why the text is checked separately after the loop.
  const auto modified = [&](std::size_t row) { return "Modified: " + window->cellText(row, ManageColumn::modified); };
  // Cells that show only a mark, or nothing, still need a spoken value: the check column reads as
  // yes or no, and a profile without a firm as "none".
  struct Case {
    std::size_t row;
    ManageColumn column;
    std::string name;
  } cases[] = {
      {0, ManageColumn::active, "Active: no"},   {0, ManageColumn::name, "Profile: Site"},
      {0, ManageColumn::firm, "Firm: Veltrane"}, {0, ManageColumn::modified, modified(0)},
      {1, ManageColumn::active, "Active: yes"},  {1, ManageColumn::name, "Profile: Work"},
      {1, ManageColumn::firm, "Firm: none"},     {1, ManageColumn::modified, modified(1)},
  };
  for (const auto& c : cases) {
    auto* label = window->cellLabel(c.row, c.column);
    ASSERT_NE(label, nullptr) << c.name;
    EXPECT_EQ(axLabelOf(*label), c.name);
  }
  EXPECT_NE(window->cellText(0, ManageColumn::modified), "") << "the modified date is shown";

  // The audit of the whole window names every element.
  testing::internal::CaptureStderr();
  // The audit reports on stderr, which is captured so that its full output can be shown with a
  // failed check.
  const auto lines = AXAudit::dialog("profiles", window->window());
  const std::string printed = testing::internal::GetCapturedStderr();
  const auto count = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.starts_with("[dialog-ax] profiles ax elements "); });
  ASSERT_NE(count, lines.end()) << printed;
  EXPECT_TRUE(count->ends_with(", unlabeled 0")) << printed;

  // Switching the active profile names the check cells again.
  Profiles::setActiveName(AppProfileHost::shared(), "Site");
  // The name was changed on the host, not through the window, so the window is told to read it
  // again. The labels are then fetched at each poll, since a reload may replace them.
  window->reload();
  EXPECT_TRUE(test::runUntil([&] {
    auto* site = window->cellLabel(0, ManageColumn::active);
    auto* work = window->cellLabel(1, ManageColumn::active);
    return site && work && axLabelOf(*site) == "Active: yes" && axLabelOf(*work) == "Active: no";
  }, 5));
}

TEST_F(ManageProfilesUi, SaveOverALibraryProfileAsksFirst) {
  writeProfile("Work");
  // Setting the file two hours back makes any later write show as a different time. The time is
  // then read back from the file instead of being kept from the calculation, because the file
  // system may round it.
  fs::last_write_time(library / "Work.quova-profile.json", fs::file_time_type::clock::now() - std::chrono::hours(2));
  const auto written = fs::last_write_time(library / "Work.quova-profile.json");
  ManageProfilesWindow::show();
  auto* window = ManageProfilesWindow::current();
  ASSERT_TRUE(test::runUntil([&] { return window->window().is_visible(); }, 10));
  ASSERT_TRUE(managePress(window->button(ManageCommand::newFromCurrent), [&] { return window->shownAlert() != nullptr; }));
  // No profile is active here, so the proposal is "My Profile" and not a numbered form of an
  // existing name.
  ASSERT_TRUE(answerPrompt(*window, "Save the current setup as a profile", "My Profile", "Work"));
  ASSERT_TRUE(test::runUntil([&] {
    return window->shownAlert() && window->shownAlert()->title() == "Replace “Work”?" &&
           window->shownAlert()->window().is_visible();
  }, 5));
  // Cancel keeps the library profile as it was.
  window->shownAlert()->answer(ListAlert::first + 1);
  // There is no event to wait for when nothing should happen, so the loop runs a little to let an
  // unwanted write show itself.
  test::pump(0.2);
  EXPECT_EQ(fs::last_write_time(library / "Work.quova-profile.json"), written);
  EXPECT_FALSE(Profiles::activeName(AppProfileHost::shared().store()));
}

TEST_F(ManageProfilesUi, TheSettingsRowsChooseAFirmProfileThatTakesEffect) {
  auto& host = AppProfileHost::shared();
  // The folder lies in the home directory because the firm row shortens that part of the path: it
  // shows "~/Shared/office.json" while the tooltip keeps the full path.
  const fs::path shared = fs::path(g_get_home_dir()) / "Shared";
  fs::create_directories(shared);
  const fs::path file = shared / "office.json";
  ASSERT_TRUE(Profiles::write({{"format", "quova-profile"},
                               {"name", "Office"},
                               {"firm", "Acme"},
                               {"columns", Json::array({{{"name", "Trade"}, {"col", "c1"}}})}},
                              file));
  SettingsWindow settings([] { return std::vector<std::shared_ptr<Doc>>{}; });
  settings.window().present();
  const auto* rows = ProfileSettingsRows::shown();
  ASSERT_TRUE(rows);
  ASSERT_TRUE(test::runUntil([&] { return rows->choose->get_width() > 0; }, 10));
  EXPECT_EQ(std::string(rows->active->get_text()), "None (File ▸ Profiles)");
  EXPECT_EQ(std::string(rows->firm->get_text()), "None");
  EXPECT_TRUE(rows->active->has_css_class("quova-fg-textMuted"));
  EXPECT_TRUE(rows->firm->has_css_class("quova-fg-textMuted"));
  EXPECT_FALSE(rows->clear->get_sensitive());
  EXPECT_EQ(std::string(rows->clear->get_tooltip_text()), "No firm profile is set");
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(settings.window(), manageCaptures() / "profile-settings-rows-none.png"));

  // The lambda stores the chooser it finds among the visible top-level windows and keeps the last
  // value, so the variable has to be null before each use.
  GtkFileChooser* dialog = nullptr;
  auto dialogShown = [&] {
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_visible() && GTK_IS_FILE_CHOOSER(w->gobj())) dialog = GTK_FILE_CHOOSER(w->gobj());
    return dialog != nullptr;
  };
  ASSERT_TRUE(managePress(*rows->choose, dialogShown));
  ASSERT_TRUE(test::chooseInDialog(dialog, file));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  ASSERT_TRUE(test::runUntil([&] { return Profiles::activeName(host.store()) == "Office"; }, 15));
  std::vector<std::string> columns;
  for (const auto& column : Profiles::columns(host.store())) columns.push_back(column.value("name", ""));
  EXPECT_EQ(columns, (std::vector<std::string>{"Trade"}));
  EXPECT_TRUE(test::runUntil([&] { return std::string(rows->active->get_text()) == "Office · Acme"; }, 5));
  EXPECT_EQ(std::string(rows->firm->get_text()), "~/Shared/office.json");
  EXPECT_EQ(std::string(rows->firm->get_tooltip_text()), file.string());
  EXPECT_FALSE(rows->firm->has_css_class("quova-fg-textMuted"));
  EXPECT_TRUE(rows->clear->get_sensitive());
  // A firm profile is not just applied from its own place: a copy under its name is also put in
  // the library.
  EXPECT_TRUE(fs::exists(library / "Office.quova-profile.json"));
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(settings.window(), manageCaptures() / "profile-settings-rows.png"));

  // Clear stops following the file and keeps what it applied.
  ASSERT_TRUE(managePress(*rows->clear, [&] { return !Profiles::firmProfilePath(host.store()); }));
  EXPECT_EQ(std::string(rows->firm->get_text()), "None");
  EXPECT_FALSE(rows->clear->get_sensitive());
  EXPECT_EQ(Profiles::activeName(host.store()), "Office");
  EXPECT_EQ(Profiles::columns(host.store()).size(), 1u);

  // A chosen file that is not a profile says so, and stays followed so that a mended file is applied.
  const fs::path broken = shared / "broken.json";
  // This is valid JSON with another format name, so it is the format that gets it refused, not a
  // parse error. The temporary stream closes at the end of the statement, so the text is in the
  // file before the chooser opens.
  std::ofstream(broken) << "{\"format\": \"quova-tools\"}";
  // Without this reset the lambda would report success at once with the pointer to the first,
  // already answered chooser.
  dialog = nullptr;
  ASSERT_TRUE(managePress(*rows->choose, dialogShown));
  ASSERT_TRUE(test::chooseInDialog(dialog, broken));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([] { return ProfileSettingsRows::shownAlert() != nullptr; }, 15));
  EXPECT_EQ(ProfileSettingsRows::shownAlert()->title(), "Couldn't read the firm profile");
  EXPECT_EQ(Profiles::firmProfilePath(host.store()), broken.string());
  EXPECT_TRUE(test::runUntil([&] { return std::string(rows->firm->get_text()) == "~/Shared/broken.json"; }, 5));
  EXPECT_EQ(Profiles::activeName(host.store()), "Office");
  // TearDown answers only the questions of the Profiles window, so this one has to be closed here.
  ProfileSettingsRows::shownAlert()->answer(ListAlert::first);
  test::pump(0.2);
}

TEST_F(ManageProfilesUi, TheApplicationBecomingActiveAppliesAChangedFirmProfile) {
  auto& host = AppProfileHost::shared();
  test::TempFolder drive{"firm-drive"};
  const fs::path file = drive / "office.json";
  ASSERT_TRUE(Profiles::write({{"format", "quova-profile"}, {"name", "Office"}}, file));
  // The file starts an hour old so that the later change to the current time is clearly newer,
  // even where file times are coarse.
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  Profiles::setFirmProfilePath(host, file.string());

  // Only the first window is added to the application. The other one stands for a foreign program,
  // so giving it the focus leaves the application without an active window although both live in
  // this process.
  Gtk::ApplicationWindow own;
  own.set_default_size(300, 200);
  own.set_title("Own window");
  app->add_window(own);
  Gtk::Window other;
  other.set_default_size(300, 200);
  other.set_title("Another application");
  own.present();
  ASSERT_TRUE(test::runUntil([&] { return own.is_active(); }, 10));

  testing::internal::CaptureStderr();
  FirmProfileWatch::launch(*app, false);
  // Results are kept in variables and checked after the capture of stderr has ended; an ASSERT
  // here would leave the test with the capture still open. SetUp put the applied value at 0, so
  // anything above it means the profile was applied.
  const bool appliedAtLaunch = test::runUntil([&] { return Profiles::firmProfileApplied(host.store()) > 0; }, 15);
  // Leaves the application for another window, then comes back to it by a click.
  auto leaveAndReturn = [&] {
    // A window manager can refuse or delay a change of focus, so the whole trip is tried again
    // when either half fails. The short pump lets the application notice that it was left before
    // it is brought back.
    for (int attempt = 0; attempt < 3; ++attempt) {
      other.present();
      if (uitest::XInput::get().available() && other.get_width() > 0) uitest::XInput::get().clickCentre(other);
      if (!test::runUntil([&] { return other.is_active() && !own.is_active(); }, 5)) continue;
      test::pump(0.2);
      own.present();
      if (uitest::XInput::get().available()) uitest::XInput::get().clickCentre(own);
      if (test::runUntil([&] { return own.is_active(); }, 5)) return true;
    }
    return false;
  };
  const double launched = Profiles::firmProfileApplied(host.store());
  const bool cameBackUnchanged = leaveAndReturn();
  // Gives an unwanted second application time to happen before the value is read again.
  test::pump(1.0);
  const double unchanged = Profiles::firmProfileApplied(host.store());

  // Only the time changes and the content stays the same, so it is the file's time that makes the
  // watch apply the profile again.
  fs::last_write_time(file, fs::file_time_type::clock::now());
  const bool cameBackChanged = leaveAndReturn();
  const bool appliedAgain =
      test::runUntil([&] { return Profiles::firmProfileApplied(host.store()) > unchanged; }, 15);
  test::pump(0.3);
  const std::string printed = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(appliedAtLaunch);
  EXPECT_TRUE(cameBackUnchanged);
  EXPECT_EQ(unchanged, launched);
  EXPECT_TRUE(cameBackChanged);
  EXPECT_TRUE(appliedAgain);
  const std::string line = "[profile] firm profile applied: Office\n";
  // Once at launch and once after the change: the unchanged file printed nothing.
  std::size_t count = 0;
  for (auto at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << printed;
  // The window is a local that is destroyed when the test ends, so it is taken out of the
  // application first.
  app->remove_window(own);
}

TEST_F(ManageProfilesUi, AFirmDriveThatDoesNotAnswerLeavesTheWindowsWorking) {
  auto& host = AppProfileHost::shared();
  test::TempFolder drive{"firm-hung-drive"};
  // A pipe with no writer: its time is there, but reading it waits as a hung network drive does.
  const fs::path file = drive / "office.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  Profiles::setFirmProfilePath(host, file.string());
  Profiles::setFirmProfileApplied(host.store(), 0);

  std::optional<Profiles::FirmResult> result;
  // The timer counts turns of the main loop while the check is pending. At 20 ms a tick, a wait of
  // 800 ms leaves room for about 40, and asking for more than 5 still passes on a loaded machine.
  // The callback returns true to keep the timer going.
  int turns = 0;
  auto ticking = Glib::signal_timeout().connect([&] { return ++turns, true; }, 20);
  FirmProfileWatch::check([&](const Profiles::FirmResult& r) { result = r; }, 800);
  EXPECT_TRUE(test::runUntil([&] { return result.has_value(); }, 15));
  ticking.disconnect();
  ASSERT_TRUE(result);
  // A drive that gives no answer within the limit is reported in the same way as a file that isn't
  // there.
  EXPECT_EQ(result->kind, Profiles::FirmResult::Kind::missing);
  // The main loop kept turning while the worker waited.
  EXPECT_GT(turns, 5);
  EXPECT_EQ(Profiles::firmProfileApplied(host.store()), 0);
  EXPECT_FALSE(Profiles::activeName(host.store()));

  // The drive answers late, with a profile: the answer is dropped.
  const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
  // Opening a pipe for writing without blocking fails when nobody has it open for reading, so a
  // valid descriptor also shows that the worker is still waiting on the file after the check has
  // given up.
  ASSERT_GE(writer, 0);
  const std::string profile = R"({"format": "quova-profile", "name": "Late"})";
  // The text is short enough to go into the pipe in one write. Closing the writer afterwards gives
  // the reader its end of file, so the late read really completes and its result has to be
  // discarded.
  EXPECT_EQ(::write(writer, profile.data(), profile.size()), static_cast<ssize_t>(profile.size()));
  ::close(writer);
  test::pump(0.5);
  EXPECT_EQ(Profiles::firmProfileApplied(host.store()), 0);
  EXPECT_FALSE(Profiles::activeName(host.store()));
}

}  // namespace
