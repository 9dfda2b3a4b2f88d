// The Standards section of the Profiles window worked with the pointer: a lock box ticked, a tool style
// edited in the item editor (Done writes it, Cancel leaves the file as it was), the standard applied to
// this computer and to the document in front, this computer's defaults (and the front document's
// subjects) captured into the standard, the editor on other kinds of item, and a profile file that
// cannot be read left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "app/layout/OptionsBar.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/ManageProfilesWindow.hpp"
#include "app/profiles/StandardItemEditor.hpp"
#include "app/profiles/StandardsSection.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;

namespace {

namespace fs = std::filesystem;
using StdSectionRow = StandardsSection::Row;

// The folder is created on each call, which does nothing when it exists, so any test can be run on
// its own.
fs::path stdSectionCaptures() {
  auto folder = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(folder);
  return folder;
}

// Read in binary so that two readings can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string stdSectionBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the standard back from disk, so the checks see what was saved rather than what the window
// shows. An unreadable profile gives a null value.
Json stdSectionStandard(const fs::path& file) {
  auto profile = ProfileFile::read(file);
  return profile ? StandardsEditor::standardOf(*profile) : Json();
}

// Two presses at the middle of a widget, sent together so that they make a double click however busy
// the machine is.
void stdSectionDoubleClick(test::Input& input, Gtk::Widget& widget) {
  // A widget outside any window has no native, and then no click is sent. Callers notice because
  // the expected effect does not come.
  auto* native = gtk_widget_get_native(widget.gobj());
  if (!native) return;
  graphene_point_t mid =
      GRAPHENE_POINT_INIT(static_cast<float>(widget.get_width() / 2.0), static_cast<float>(widget.get_height() / 2.0));
  graphene_point_t at;
  // Turns the widget's middle into coordinates of its window, which is what the surface lookup
  // below works from.
  if (!gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &mid, &at)) return;
  double sx = 0, sy = 0;
  // The window's content can start inside its surface, for example after a drawn shadow, so this
  // offset is added before converting to the screen.
  gtk_native_get_surface_transform(native, &sx, &sy);
  auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
  auto [x, y] = input.onScreen(xid, static_cast<int>(at.x + sx), static_cast<int>(at.y + sy));
  // The pointer moves first and events run, so the widget is already under it when the presses
  // arrive.
  input.moveTo(x, y);
  test::pump(0.1);
  // No events are run between the two clicks. The time between them then depends on the sender and
  // not on how long the application takes over the first one.
  for (int i = 0; i < 2; ++i) {
    input.press(true);
    input.press(false);
  }
  test::pump(0.3);
}

// A column view keeps its rows in an inner list view, and makes widgets only for the rows near what it
// shows. The Profiles window is shared by the tests, and its tables stay scrolled where an earlier test
// left them: a row is scrolled into view before it is looked for or clicked.
Gtk::Widget* stdSectionRowsOf(Gtk::ColumnView& table) {
  // Looks among the table's direct children for the list view; the column titles are a separate
  // child. Null when there is none, which both users of this function check.
  for (auto* child = table.get_first_child(); child; child = child->get_next_sibling())
    if (GTK_IS_LIST_VIEW(child->gobj())) return child;
  return nullptr;
}

// Uses the list view's own scroll action, whose parameter must be an unsigned integer. The
// scrolled row's widget may not be there at once, so callers go on to poll stdSectionInView.
void stdSectionScrollTo(Gtk::ColumnView& table, std::size_t row) {
  if (auto* rows = stdSectionRowsOf(table))
    gtk_widget_activate_action(rows->gobj(), "list.scroll-to-item", "u", static_cast<guint>(row));
}

// True when the widget is drawn and its middle lies among the table's shown rows (not under the column
// titles, not scrolled off), where a click at its middle reaches it.
bool stdSectionInView(Gtk::ColumnView& table, Gtk::Widget* widget) {
  auto* rows = stdSectionRowsOf(table);
  // Accepts a null widget, so a poll can pass the result of a lookup straight in while the row's
  // widget is still to be made.
  if (!rows || !widget || !widget->get_mapped() || widget->get_width() <= 0) return false;
  graphene_point_t mid =
      GRAPHENE_POINT_INIT(static_cast<float>(widget->get_width() / 2.0), static_cast<float>(widget->get_height() / 2.0));
  graphene_point_t at;
  // The middle is measured against the inner list rather than the whole table, because a row
  // scrolled under the column titles still lies inside the table.
  if (!gtk_widget_compute_point(widget->gobj(), rows->gobj(), &mid, &at)) return false;
  // The far edges are outside: in a list 200 high, a middle at 199 counts as shown and one at 200
  // or at -5 does not.
  return at.x >= 0 && at.y >= 0 && at.x < rows->get_width() && at.y < rows->get_height();
}

// Works the one Profiles window of the process against a library folder of the test's own. The
// window, the active profile, the installed standard and the settings outlive a test, so set-up
// and teardown put them back.
class StandardsSectionUi : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }

  void SetUp() override {
    ::setenv("QUOVA_PROFILES_DIR", library.path().c_str(), 1);
    // The active profile and the installed standard are cleared before the shell starts, so
    // neither can come from an earlier test.
    auto& host = AppProfileHost::shared();
    Profiles::setActiveName(host, std::nullopt);
    Standards::setInstalled(std::nullopt);
    test::ShellTest::SetUp();
  }
  void TearDown() override {
    if (auto* window = ManageProfilesWindow::current()) {
      if (auto* s = section()) {
        // A test that stopped at a failed assertion can leave an editor or an alert open. The
        // window goes on to the next test, so both are ended here, the editor by cancelling so
        // that nothing is written.
        if (auto* editor = s->editor()) editor->cancel();
        if (auto* alert = s->shownAlert()) alert->answer(-1);
        // The test's delegate goes with the test: the section asks the application's again.
        s->frontDocument = [] { return AppServices::process().focusedDoc(); };
      }
      // Lets the closing sheets finish before their window is hidden. The window is hidden rather
      // than destroyed, which is why later tests find its tables scrolled.
      test::pump(0.1);
      window->window().hide();
    }
    test::ShellTest::TearDown();
    Profiles::setActiveName(AppProfileHost::shared(), std::nullopt);
    Standards::setInstalled(std::nullopt);
    // What a test set up for a capture to read.
    for (auto key : {SettingsKey::toolDefaults, SettingsKey::defaultScale}) Settings::store().removeObject(key);
    ::unsetenv("QUOVA_PROFILES_DIR");
  }

  // Writes a profile to the library and returns its path. A null standard leaves the key out
  // altogether, which is how a profile without standards is made. The standard is set after the
  // extra members, so it wins over a "standards" among them.
  fs::path writeProfile(const std::string& name, const Json& standard, const Json& more = Json::object()) {
    Json profile = {{"format", "quova-profile"}, {"name", name}};
    profile.update(more);
    if (!standard.is_null()) profile["standards"] = standard;
    const fs::path file = library / ProfileFile::fileName(name);
    EXPECT_TRUE(Profiles::write(profile, file));
    return file;
  }

  // Null while no Profiles window exists. The section is looked up each time rather than kept.
  StandardsSection* section() {
    auto* window = ManageProfilesWindow::current();
    return window ? StandardsSection::in(window->window()) : nullptr;
  }

  // The Profiles window shown, with the work it left for idle time done: the section is then free to
  // show a file of the test's choosing.
  StandardsSection* openSettled() {
    ManageProfilesWindow::show();
    auto* window = ManageProfilesWindow::current();
    if (!test::runUntil([&] { return window->window().is_visible() && window->table().get_height() > 0; }, 10))
      return nullptr;
    bool settled = false;
    // Idle handlers of the same priority run in the order they were added, so this one comes after
    // those the window queued while it was being shown. Without the wait, such work could replace
    // the file a test shows.
    Glib::signal_idle().connect_once([&settled] { settled = true; });
    test::runUntil([&] { return settled; }, 5);
    return section();
  }

  // Opens the Profiles window and clicks the profile's row until the section shows it.
  StandardsSection& openOn(const std::string& name) {
    ManageProfilesWindow::show();
    auto* window = ManageProfilesWindow::current();
    EXPECT_TRUE(test::runUntil([&] { return window->window().is_visible() && window->table().get_height() > 0; }, 10));
    auto& shown = *section();
    // The row is found by name in the window's own entries, since its place depends on what else
    // the library holds.
    std::optional<std::size_t> row;
    for (std::size_t i = 0; i < window->entries().size(); ++i)
      if (window->entries()[i].name == name) row = i;
    EXPECT_TRUE(row.has_value()) << name;
    Gtk::Label* cell = nullptr;
    if (row) stdSectionScrollTo(window->table(), *row);
    EXPECT_TRUE(test::runUntil(
        [&] {
          // Looked up again at each poll, because the table makes a row's widgets only once the
          // row is near what it shows.
          cell = window->cellLabel(*row, ManageProfilesWindow::Column::name);
          return stdSectionInView(window->table(), cell);
        },
        5));
    const std::string quoted = "\u201C" + name + "\u201D";
    // The selected row alone is not enough: the section may still show the profile before it. The
    // click counts once the detail text also names this profile in its curly quotes.
    EXPECT_TRUE(test::clickUntil(
        input, *cell,
        [&] {
          return window->selected() == row && std::string(shown.detail().get_text()).find(quoted) != std::string::npos;
        },
        5));
    return shown;
  }

  // Compares the kind, the text and the item together. The index counts group headers as well, so
  // it can be handed to the table as it is.
  std::optional<std::size_t> rowOf(StandardsSection& s, const StdSectionRow& wanted) {
    for (std::size_t i = 0; i < s.rows().size(); ++i)
      if (s.rows()[i] == wanted) return i;
    return std::nullopt;
  }

  // The row's title, scrolled into view; null when it does not come.
  Gtk::Label* titleInView(StandardsSection& s, std::size_t row) {
    stdSectionScrollTo(s.table(), row);
    Gtk::Label* label = nullptr;
    // The label is fetched anew at each poll, and tested once more after the wait, so a label that
    // exists but stays out of view is returned as null.
    test::runUntil([&] { return stdSectionInView(s.table(), label = s.titleLabel(row)); }, 5);
    return stdSectionInView(s.table(), label) ? label : nullptr;
  }

  // Clicks the row's title until it is the selected row.
  bool pickRow(StandardsSection& s, std::size_t row) {
    // False when the row never comes into view, so a test stops at its assertion instead of
    // clicking somewhere else.
    Gtk::Label* label = titleInView(s, row);
    if (!label) return false;
    return test::clickUntil(
        input, *label, [&] { return s.selected() == row; }, 5);
  }

  // Clicks Edit… until the editor's sheet shows.
  StandardItemEditor* openEditor(StandardsSection& s) {
    // Returns whatever editor the section has, null if none opened, so the tests assert on the
    // result before using it.
    EXPECT_TRUE(test::clickUntil(
        input, s.button(StandardsSection::Button::edit), [&] { return s.editor() && s.editor()->sheet().is_visible(); },
        5));
    return s.editor();
  }

  void capture(Gtk::Window& window, const std::string& name) {
    // Gives the window time to finish drawing what the test just changed before the picture is
    // taken.
    test::pump(0.3);
    EXPECT_TRUE(test::capturePng(window, stdSectionCaptures() / name));
  }

  test::TempFolder library{"standards-section"};
  // Sends the pointer and key events of this suite, so clicks go through the same handling as a
  // user's.
  test::Input input;
};

TEST_F(StandardsSectionUi, TickingLockedOnStatusValuesWritesTheLockToTheProfileFile) {
  // The status list starts without a "locked" member, so the lock found later must have been
  // written by the tick.
  const fs::path office = writeProfile("Office", {{"statuses", {{"values", {"Open", "Shut"}}}}});
  writeProfile("Bare", Json());
  auto& s = openOn("Office");
  EXPECT_EQ(std::string(s.detail().get_text()),
            "of \u201COffice\u201D \u00B7 none locked: defaults each seat may change");
  const auto statuses = rowOf(s, {StdSectionRow::Kind::item, "", StandardItem::statuses});
  ASSERT_TRUE(statuses);
  Gtk::CheckButton* box = nullptr;
  stdSectionScrollTo(s.table(), *statuses);
  // The box is assigned while it is tested: it is null until the row's widgets have been made.
  ASSERT_TRUE(test::runUntil([&] { return stdSectionInView(s.table(), box = s.lockBox(*statuses)); }, 5));
  EXPECT_TRUE(box->is_sensitive());
  // The click is judged by the file and not by the box, since ticking has to save at once without
  // a further command.
  ASSERT_TRUE(test::clickUntil(
      input, *box, [&] { return json::boolean(stdSectionStandard(office)["statuses"], "locked") == true; }));
  // Comparing the whole standard shows that the values kept their order and that no other item was
  // added.
  EXPECT_EQ(stdSectionStandard(office), (Json{{"statuses", {{"locked", true}, {"values", {"Open", "Shut"}}}}}));
  // Fixes the layout of the file too: "locked" comes first in the item and is indented by six
  // spaces, two for each of the three levels above it.
  EXPECT_NE(stdSectionBytes(office).find("\"statuses\": {\n      \"locked\": true,"), std::string::npos)
      << stdSectionBytes(office);
  EXPECT_EQ(std::string(s.detail().get_text()),
            "of \u201COffice\u201D \u00B7 1 locked: enforced on every seat, shown disabled");
  capture(ManageProfilesWindow::current()->window(), "standards-section.png");

  // A profile without a standard: only Edit… works, and only the tool sets can be locked.
  auto& bare = openOn("Bare");
  EXPECT_EQ(std::string(bare.detail().get_text()),
            "\u201CBare\u201D has none yet: Capture Current Defaults, or Edit\u2026 an item");
  // Edit and Capture are the two ways to give the profile a standard, so they work without one.
  // The three disabled below need a standard to act on.
  for (auto b : {StandardsSection::Button::edit, StandardsSection::Button::capture})
    EXPECT_TRUE(bare.button(b).is_sensitive());
  for (auto b : {StandardsSection::Button::remove, StandardsSection::Button::applyToDocument,
                 StandardsSection::Button::applyToComputer})
    EXPECT_FALSE(bare.button(b).is_sensitive());
  const auto toolSets = rowOf(bare, {StdSectionRow::Kind::item, "", StandardItem::toolSets});
  const auto subjects = rowOf(bare, {StdSectionRow::Kind::item, "", StandardItem::subjects});
  ASSERT_TRUE(toolSets && subjects);
  // The box is created even where it cannot be used, and its tooltip says why. Subjects have no
  // value here, so there would be nothing to lock.
  ASSERT_TRUE(test::runUntil([&] { return bare.lockBox(*subjects) != nullptr; }, 5));
  EXPECT_FALSE(bare.lockBox(*subjects)->is_sensitive());
  EXPECT_EQ(std::string(bare.lockBox(*subjects)->get_tooltip_text()), "Set a value first");
  // Group headers cannot be selected: a click on one leaves the selected row as it was.
  ASSERT_TRUE(pickRow(bare, *subjects));
  // Row equality includes the item, so the header has to be looked up with the one it carries,
  // toolStyles, although it heads the lists.
  const auto lists = rowOf(bare, {StdSectionRow::Kind::group, "Lists", StandardItem::toolStyles});
  ASSERT_TRUE(lists);
  Gtk::Label* header = titleInView(bare, *lists);
  ASSERT_TRUE(header);
  // A single click, because there is no effect to repeat it for. The row picked just before gives
  // the check a selection that could be lost.
  test::clickWidget(input, *header);
  EXPECT_EQ(bare.selected(), subjects);
}

TEST_F(StandardsSectionUi, ToolStyleEditsReachTheFileOnlyThroughDone) {
  // The pen has a stroke but no width, so the test can tell a width added by the editor from the
  // colour that must survive it.
  const fs::path office = writeProfile("Office", {{"toolStyles", {{"pen", {{"style", {{"stroke", "#00A000"}}}}}}}});
  auto& s = openOn("Office");
  const auto pen = rowOf(s, {StdSectionRow::Kind::tool, "pen", StandardItem::toolStyles});
  ASSERT_TRUE(pen);
  ASSERT_TRUE(pickRow(s, *pen));
  auto* editor = openEditor(s);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->item(), StandardItem::toolStyles);
  EXPECT_EQ(editor->tool(), "pen");
  // Asks the section for its editor at each step instead of keeping one, because the second half
  // of the test works with a newly opened editor.
  auto chooseWidth = [&](const std::string& title) {
    auto& bar = *s.editor()->options();
    Gtk::Widget* row = nullptr;
    // The row must be mapped as well as found, since a row of a closed popup has no place on the
    // screen to click.
    EXPECT_TRUE(test::clickUntil(
        input, bar.widthPopup(),
        [&] { return (row = test::popUpRow(bar.widthPopup(), title)) && row->get_mapped(); }, 5));
    if (row)
      test::clickUntil(
          input, *row,
          [&] {
            // The width is compared by its shown title, so 3 matches "3 pt". A style without a
            // width counts as 0 and the clicking goes on.
            return OptionsBarModel::widthTitle(json::num(s.editor()->value()["pen"]["style"], "width").value_or(0)) ==
                   title;
          },
          5);
  };
  ASSERT_TRUE(test::runUntil([&] { return editor->options()->widthPopup().get_width() > 0; }, 5));
  chooseWidth("3 pt");
  // The helper does not report whether its clicks worked, so the chosen width is asserted here
  // before Done is pressed.
  ASSERT_TRUE(test::runUntil([&] { return json::num(editor->value()["pen"]["style"], "width") == 3.0; }, 5))
      << editor->value().dump();
  capture(editor->sheet(), "standards-editor-tool-styles.png");
  // The section drops its editor when the sheet ends, so the old pointer must not be used after
  // this line.
  ASSERT_TRUE(test::clickUntil(input, editor->doneButton(), [&] { return !s.editor(); }));
  const Json written = stdSectionStandard(office);
  // The width joins the stroke from the file instead of replacing the whole style.
  EXPECT_EQ(written["toolStyles"]["pen"]["style"], (Json{{"stroke", "#00A000"}, {"width", 3}})) << written.dump();
  EXPECT_EQ(s.selected(), pen) << "the edited row stays selected";

  // A change then Cancel: the file stays byte for byte as it was.
  const std::string before = stdSectionBytes(office);
  editor = openEditor(s);
  ASSERT_TRUE(editor);
  // This is a new sheet, so its width popup has to be laid out again before it can be clicked.
  ASSERT_TRUE(test::runUntil([&] { return editor->options()->widthPopup().get_width() > 0; }, 5));
  chooseWidth("6 pt");
  ASSERT_TRUE(test::runUntil([&] { return json::num(editor->value()["pen"]["style"], "width") == 6.0; }, 5));
  ASSERT_TRUE(test::clickUntil(input, editor->cancelButton(), [&] { return !s.editor(); }));
  // Comparing bytes also catches a save that would write the same values again in another layout.
  EXPECT_EQ(stdSectionBytes(office), before);
}

TEST_F(StandardsSectionUi, ApplyToThisComputerInstallsTheStandardAndSaysSo) {
  writeProfile("Office", {{"author", {{"rule", "initials"}, {"locked", true}}}});
  auto& s = openOn("Office");
  auto& apply = s.button(StandardsSection::Button::applyToComputer);
  ASSERT_TRUE(apply.is_sensitive());
  ASSERT_TRUE(test::clickUntil(input, apply, [&] { return s.shownAlert() && s.shownAlert()->window().is_visible(); }));
  EXPECT_EQ(s.shownAlert()->title(), "\u201COffice\u201D standards in use on this computer");
  EXPECT_TRUE(std::string(s.detail().get_text()).ends_with(" \u00B7 in use here")) << s.detail().get_text();
  // From here the checks ask the process-wide standard and not the window, so they show that
  // applying reached what the rest of the application reads.
  EXPECT_EQ(Standards::sourceName(), "Office");
  // The lock is installed along with the value. The teardown clears the installed standard again.
  EXPECT_EQ(Standards::installed(), (Json{{"author", {{"rule", "initials"}, {"locked", true}}}}));
  EXPECT_EQ(Standards::authorRule(), "initials");
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(0), [&] { return !s.shownAlert(); }));
}

TEST_F(StandardsSectionUi, CaptureAsksThenTakesThisComputersDefaultsKeepingTheLocks) {
  // Cleared first so the capture sees what this test sets and nothing older. The author rule is
  // left unset on purpose, and is captured as "fullName".
  for (auto key : {SettingsKey::toolDefaults, SettingsKey::defaultScale, SettingsKey::authorRule})
    Settings::store().removeObject(key);
  // The settings keep a tool's values flat. The capture is expected to wrap them in "style" and to
  // add an unlocked state beside it.
  Settings::setToolDefaults({{"pen", {{"stroke", "#112233"}, {"width", 4}}}});
  Settings::setDefaultScale(R"({"name":"1:50","kind":"metric","pageUnit":"mm","pageLength":1,)"
                            R"("worldUnit":"mm","worldLength":50})");
  // Both items are locked, but they fare differently: statuses are no default of this computer and
  // stay as they are, while the tool sets lose their "tools" list and keep the lock.
  const fs::path office =
      writeProfile("Office", {{"statuses", {{"values", {"Open"}}, {"freeText", false}, {"locked", true}}},
                              {"toolSets", {{"tools", Json::array({{{"name", "Kit"}}})}, {"locked", true}}}});
  auto& s = openOn("Office");
  // With no document in front the capture has no drawing to take subjects from, whatever windows
  // are open.
  s.frontDocument = [] { return std::shared_ptr<Doc>(); };
  auto& captureButton = s.button(StandardsSection::Button::capture);
  ASSERT_TRUE(captureButton.is_sensitive());
  // Opens the question and waits until it is visible. It is used twice, once to cancel and once to
  // go on.
  auto ask = [&] {
    return test::clickUntil(input, captureButton,
                            [&] { return s.shownAlert() && s.shownAlert()->window().is_visible(); });
  };
  const std::string before = stdSectionBytes(office);
  ASSERT_TRUE(ask());
  EXPECT_EQ(s.shownAlert()->title(), "Capture this computer's defaults into \u201COffice\u201D?");
  capture(s.shownAlert()->window(), "standards-capture-question.png");
  // The second button cancels and the first captures. Cancelling comes first, so the file compared
  // is still the one the test wrote.
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(1), [&] { return !s.shownAlert(); }));
  EXPECT_EQ(stdSectionBytes(office), before) << "Cancel captures nothing";

  ASSERT_TRUE(ask());
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(0), [&] { return !s.shownAlert(); }));
  const Json written = stdSectionStandard(office);
  EXPECT_EQ(written["toolStyles"],
            (Json{{"pen", {{"style", {{"stroke", "#112233"}, {"width", 4}}}, {"locked", false}}}}))
      << written.dump();
  EXPECT_EQ(json::boolean(written["statuses"], "locked"), true) << written.dump();
  EXPECT_EQ(json::boolean(written["statuses"], "freeText"), false) << written.dump();
  EXPECT_EQ(written["toolSets"], (Json{{"locked", true}}));
  // The setting is a string of JSON, but the standard holds the parsed scale, so its name can be
  // read as a member.
  EXPECT_EQ(json::str(written["scale"]["scale"], "name"), "1:50");
  EXPECT_EQ(written["measureFormats"]["metric"], (Json{{"display", "mm"}, {"precision", 0}}));
  EXPECT_EQ(written["author"], (Json{{"rule", "fullName"}, {"locked", false}}));
  EXPECT_FALSE(Standards::installed()) << "a capture changes the profile, not this computer";
  // The section shows what was captured.
  const auto pen = rowOf(s, {StdSectionRow::Kind::tool, "pen", StandardItem::toolStyles});
  EXPECT_TRUE(pen.has_value());
  capture(ManageProfilesWindow::current()->window(), "standards-section-captured.png");
}

TEST_F(StandardsSectionUi, CaptureTakesTheSubjectsOfTheDocumentInFront) {
  // The old list is locked and holds a subject the drawing does not use, so the result shows
  // whether the list was replaced and whether the lock stayed.
  const fs::path office = writeProfile("Office", {{"subjects", {{"values", {"Old"}}, {"locked", true}}}});
  test::TempFolder drawings{"standards-section-subjects"};
  const fs::path file = drawings / "one.pdf";
  ASSERT_TRUE(test::makeSheets(file, 1));
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(test::drawingRead(*doc, 1));
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 30));
  std::string edits;
  // Each rectangle is 40 wide and they start 50 apart, from 10 to 50, 60 to 100 and 110 to 150, so
  // they do not overlap. "Wall" is used twice to test that repeats are dropped.
  for (const auto& [id, subject, x] : {std::tuple{"s1", "Wall", 10}, {"s2", "Door", 60}, {"s3", "Wall", 110}})
    edits += std::string(edits.empty() ? "" : ",") + "{ op: 'put', markup: { id: '" + id +
             "', type: 'rect', page: 0, subject: '" + subject + "', geometry: { rect: [" + std::to_string(x) +
             ", 10, " + std::to_string(x + 40) + ", 50] } } }";
  doc->call("window.quova.applyEdits([" + edits + "])");
  // The edits run in the drawing's page and reach the document later, so the capture must wait
  // until all three markups are known.
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == 3; }, 20));

  auto& s = openOn("Office");
  // Points the section at this test's delegate in place of the application's. The teardown puts
  // the usual lookup back, as the delegate does not outlive the test.
  s.frontDocument = [this] { return delegate->focusedDoc(); };
  ASSERT_EQ(s.frontDocument(), doc);
  auto& captureButton = s.button(StandardsSection::Button::capture);
  ASSERT_TRUE(test::clickUntil(input, captureButton,
                               [&] { return s.shownAlert() && s.shownAlert()->window().is_visible(); }));
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(0), [&] { return !s.shownAlert(); }));
  // The subjects Wall, Door, Wall become Door, Wall: sorted, with the repeat gone. "Old" is
  // replaced, free text is allowed, and the lock stays.
  EXPECT_EQ(stdSectionStandard(office)["subjects"],
            (Json{{"values", {"Door", "Wall"}}, {"freeText", true}, {"locked", true}}));
}

TEST_F(StandardsSectionUi, ApplyToDocumentGivesTheDocumentInFrontTheColumnsAndTheDefaultScale) {
  const Json standard = {{"scale",
                          {{"scale",
                            {{"name", "1:50"}, {"kind", "metric"}, {"pageUnit", "mm"}, {"pageLength", 1},
                             {"worldUnit", "mm"}, {"worldLength", 50}, {"precision", 0}, {"display", "mm"}}}}}};
  // The columns are a member of the profile beside the standard, not part of it, yet the same
  // command hands over both.
  writeProfile("Office", standard, {{"columns", Json::array({{{"name", "Fire Rating"}, {"type", "text"}}})}});
  auto& s = openOn("Office");
  s.frontDocument = [this] { return delegate->focusedDoc(); };
  auto& apply = s.button(StandardsSection::Button::applyToDocument);
  ASSERT_TRUE(apply.is_sensitive());
  // Waits longer than the other questions because the answer can depend on work done in the
  // drawing.
  auto answered = [&] {
    return test::clickUntil(input, apply, [&] { return s.shownAlert() && s.shownAlert()->window().is_visible(); },
                            30);
  };
  // No document open: the section says what the command needs.
  ASSERT_TRUE(answered());
  EXPECT_EQ(s.shownAlert()->title(), "Open a document first");
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(0), [&] { return !s.shownAlert(); }));

  test::TempFolder drawings{"standards-section-doc"};
  const fs::path file = drawings / "two.pdf";
  ASSERT_TRUE(test::makeSheets(file, 2));
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(test::drawingRead(*doc, 2));
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 30));
  // Gives a scale to one of the two sheets, so the default can be seen to fill a gap without
  // replacing a sheet's own scale.
  doc->call(test::kQuarterInchScale);
  auto scaleNames = [&] {
    std::vector<std::string> names;
    // A page without a scale name is listed as "?", so the list keeps one entry per page and the
    // pages can be compared by position.
    for (const auto& page : doc->pages()) names.push_back(json::str(page, "scaleName").value_or("?"));
    return names;
  };
  const std::string ownScale = "1/4\" = 1'-0\"";
  ASSERT_TRUE(test::runUntil([&] { return scaleNames()[0] == ownScale; }, 20)) << scaleNames()[0];
  // The drawing has to count as the document in front before the command is used, even though the
  // Profiles window is about to be raised over it.
  ASSERT_EQ(s.frontDocument(), doc);
  auto& window = ManageProfilesWindow::current()->window();
  // The drawing's window opened after this one and may cover it, and a real pointer click reaches
  // whatever is on top.
  window.present();

  ASSERT_TRUE(answered());
  EXPECT_EQ(s.shownAlert()->title(), "Applied to \u201Ctwo.pdf\u201D");
  // The engine took both: the sheet without a scale has the default one, the other keeps its own.
  EXPECT_TRUE(test::runUntil([&] { return scaleNames() == std::vector<std::string>{ownScale, "1:50"}; }, 20))
      << scaleNames()[0] << " / " << scaleNames()[1];
  // The alert is already up at this point, but the mirror may follow the engine a little later, so
  // the column is polled for.
  EXPECT_TRUE(test::runUntil(
      [&] {
        for (const auto& column : doc->mirror().columnDefs())
          if (json::str(column, "name") == "Fire Rating") return true;
        return false;
      },
      20));
  capture(s.shownAlert()->window(), "standards-applied-to-document.png");
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(0), [&] { return !s.shownAlert(); }));
}

TEST_F(StandardsSectionUi, RemoveStandardsAsksThenTakesTheStandardOutOfTheProfile) {
  const fs::path office = writeProfile("Office", {{"author", {{"rule", "initials"}, {"locked", true}}}});
  auto& s = openOn("Office");
  auto& remove = s.button(StandardsSection::Button::remove);
  auto ask = [&] {
    return test::clickUntil(input, remove, [&] { return s.shownAlert() && s.shownAlert()->window().is_visible(); });
  };
  const std::string before = stdSectionBytes(office);
  ASSERT_TRUE(ask());
  EXPECT_EQ(s.shownAlert()->title(), "Remove the standards from \u201COffice\u201D?");
  // The second button cancels, and the bytes must be the same before the test goes on to the real
  // removal.
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(1), [&] { return !s.shownAlert(); }));
  EXPECT_EQ(stdSectionBytes(office), before);

  ASSERT_TRUE(ask());
  ASSERT_TRUE(test::clickUntil(input, s.shownAlert()->button(0), [&] { return !s.shownAlert(); }));
  auto profile = ProfileFile::read(office);
  ASSERT_TRUE(profile);
  // The key itself must be gone, not left with an empty value, while the rest of the profile
  // stays.
  EXPECT_FALSE(profile->contains("standards"));
  EXPECT_EQ(json::str(*profile, "name"), "Office");
  // The section now reads just as it does for a profile that never had a standard.
  EXPECT_EQ(std::string(s.detail().get_text()),
            "\u201COffice\u201D has none yet: Capture Current Defaults, or Edit\u2026 an item");
  EXPECT_FALSE(remove.is_sensitive());
}

TEST_F(StandardsSectionUi, TheEditorOpensOnEachKindsValueAndDoneWritesIt) {
  // Three colours, of which the second and third have no name, so the test covers a name that is
  // kept and names that have to be supplied.
  Json standard = Json::object();
  standard["hotColours"]["colours"] =
      Json::array({{{"name", "Brick"}, {"hex", "#AA3311"}}, {{"hex", "#123456"}}, {{"hex", "#E00000"}}});
  standard["statuses"] = {{"values", {"Open"}}, {"freeText", false}};
  const fs::path office = writeProfile("Office", standard);
  auto& s = openOn("Office");

  // Hot colours: three of the standard's, then the built-in ones from the fourth well.
  s.demoEdit(StandardItem::hotColours);
  auto* editor = s.editor();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(test::runUntil([&] { return editor->sheet().is_active() && editor->doneButton().get_width() > 0; }, 5));
  // The editor shows nine wells although the standard has three colours. Those three fill the
  // first places and the built-in colours keep the others.
  ASSERT_EQ(editor->wells().size(), 9u);
  EXPECT_EQ(std::string(editor->wells()[0]->get_tooltip_text()), "Brick");
  EXPECT_EQ(std::string(editor->wells()[3]->get_tooltip_text()), "Cyan");
  capture(editor->sheet(), "standards-editor-hot-colours.png");
  ASSERT_TRUE(test::clickUntil(input, editor->doneButton(), [&] { return !s.editor(); }));
  // Done writes all nine, so a short list in the file becomes a full one even when no well was
  // touched.
  const Json colours = stdSectionStandard(office)["hotColours"]["colours"];
  ASSERT_EQ(colours.size(), 9u) << colours.dump();
  EXPECT_EQ(colours[0], (Json{{"name", "Brick"}, {"hex", "#AA3311"}}));
  // The unnamed second colour is named after its place, counted from one. The unnamed third,
  // #E00000, comes out as "Red", so the place is not the only source of a name.
  EXPECT_EQ(colours[1], (Json{{"name", "Colour 2"}, {"hex", "#123456"}}));
  EXPECT_EQ(colours[2], (Json{{"name", "Red"}, {"hex", "#E00000"}}));
  EXPECT_EQ(colours[3], (Json{{"name", "Cyan"}, {"hex", "#00B8D4"}}));

  // Status values: the typed lines, trimmed and without repeats, and the lock box.
  s.demoEdit(StandardItem::statuses);
  // Every opening makes a new editor, so the pointer is fetched again after the last one was
  // closed.
  editor = s.editor();
  ASSERT_TRUE(editor && editor->listText());
  ASSERT_TRUE(test::runUntil([&] { return editor->sheet().is_active() && editor->doneButton().get_width() > 0; }, 5));
  auto buffer = editor->listText()->get_buffer();
  EXPECT_EQ(std::string(buffer->get_text()), "Open");
  EXPECT_FALSE(editor->freeText()->get_active());
  // Four lines go in and two values come out. "Open" loses its carriage return, "  open " is
  // trimmed and dropped as a repeat whatever its case, the empty line goes, and "Closed" stays.
  buffer->set_text("Open\r\n  open \n\nClosed");
  ASSERT_TRUE(test::clickUntil(input, editor->lockedBox(), [&] { return editor->lockedBox().get_active(); }));
  capture(editor->sheet(), "standards-editor-statuses.png");
  ASSERT_TRUE(test::clickUntil(input, editor->doneButton(), [&] { return !s.editor(); }));
  EXPECT_EQ(stdSectionStandard(office)["statuses"],
            (Json{{"values", {"Open", "Closed"}}, {"freeText", false}, {"locked", true}}));

  // Emptying the list removes the item, locked or not.
  s.demoEdit(StandardItem::statuses);
  editor = s.editor();
  ASSERT_TRUE(editor && editor->listText());
  ASSERT_TRUE(test::runUntil([&] { return editor->sheet().is_active() && editor->doneButton().get_width() > 0; }, 5));
  // A space and a newline hold no value once trimmed, so this counts as empty. The item was saved
  // as locked just before, so the lock does not keep it.
  editor->listText()->get_buffer()->set_text(" \n");
  ASSERT_TRUE(test::clickUntil(input, editor->doneButton(), [&] { return !s.editor(); }));
  EXPECT_FALSE(stdSectionStandard(office).contains("statuses"));
}

TEST_F(StandardsSectionUi, DoubleClickingARowOpensItsEditorAndTheKeysEndIt) {
  // The profile has no hot colours, so any found in the file later were written by the editor.
  const fs::path office = writeProfile("Office", {{"author", {{"rule", "initials"}}}});
  auto& s = openOn("Office");
  const auto colours = rowOf(s, {StdSectionRow::Kind::item, "", StandardItem::hotColours});
  ASSERT_TRUE(colours);
  const std::string before = stdSectionBytes(office);
  // Opens the editor and reports whether it is the right one, on the selected row, with its sheet
  // active. The last point matters because the keys sent next go to the active window.
  auto openByDoubleClick = [&] {
    Gtk::Label* label = titleInView(s, *colours);
    if (!label) return false;
    // Tries up to three times and stops as soon as an editor exists, so a slow first attempt is
    // not followed by a double click on its sheet.
    for (int attempt = 0; attempt < 3 && !s.editor(); ++attempt) {
      stdSectionDoubleClick(input, *label);
      test::runUntil([&] { return s.editor() && s.editor()->sheet().is_visible(); }, 5);
    }
    return s.editor() && s.editor()->item() == StandardItem::hotColours && s.selected() == colours &&
           test::runUntil([&] { return s.editor()->sheet().is_active(); }, 5);
  };
  // Escape is Cancel.
  ASSERT_TRUE(openByDoubleClick());
  // Makes a change first, so that Escape has something to throw away.
  s.editor()->resetColours();
  input.type(GDK_KEY_Escape);
  ASSERT_TRUE(test::runUntil([&] { return !s.editor(); }, 5));
  EXPECT_EQ(stdSectionBytes(office), before);
  // Return is Done.
  ASSERT_TRUE(openByDoubleClick());
  input.type(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return !s.editor(); }, 5));
  // Nothing was edited this time, yet Done writes the nine built-in colours, unlocked: opening the
  // item and accepting it is enough to set it.
  const Json written = stdSectionStandard(office)["hotColours"];
  ASSERT_EQ(written["colours"].size(), 9u) << written.dump();
  EXPECT_EQ(written["colours"][0], (Json{{"name", "Magenta"}, {"hex", "#E5007D"}}));
  EXPECT_EQ(written["locked"], false);
}

TEST_F(StandardsSectionUi, ScaleLabelsPresetsStampsAndToolSetsEditAsTheirItemsAsk) {
  // These settings outlive the test. Both keys are removed so that no header or legend counts as
  // last used when the editors open.
  auto& defaults = FileSettingsStore::standard();
  defaults.removeObject("headersSpec");
  defaults.removeObject("legendOptions");
  const auto chest = Settings::toolChest();
  // The chest gets one ordinary tool and no stamp, for the stamp capture further down. The earlier
  // chest is kept aside and put back at the end.
  Settings::setToolChest({{{"type", "tool"}, {"name", "Pen"}, {"tool", "pen"}}});
  Json standard = Json::object();
  // Neither value is one the editor offers, so both its popups have to deal with something
  // unknown.
  standard["scale"] = {{"scale", {{"name", "Odd"}}}, {"volumeDepthUnit", "furlong"}};
  standard["toolSets"] = {{"locked", true}};
  standard["stamps"]["items"] = Json::array({{{"type", "stamp"}, {"name", "Old"}}});
  const fs::path office = writeProfile("Office", standard);
  auto& s = openOn("Office");
  // Opens an item's editor and waits until its sheet is active and laid out. It can return null,
  // so each use asserts on the result.
  auto open = [&](StandardItem item) {
    s.demoEdit(item);
    EXPECT_TRUE(
        s.editor() &&
        test::runUntil([&] { return s.editor()->sheet().is_active() && s.editor()->doneButton().get_width() > 0; }, 5));
    return s.editor();
  };
  // Presses Done and returns the standard as read back from the file. The editor passed in is gone
  // afterwards, so callers open a new one.
  auto done = [&](StandardItemEditor& editor) {
    EXPECT_TRUE(test::clickUntil(input, editor.doneButton(), [&] { return !s.editor(); }));
    return stdSectionStandard(office);
  };

  // A scale that is no preset stays; a depth unit that is none becomes feet.
  auto* editor = open(StandardItem::scale);
  ASSERT_TRUE(editor);
  // The popup lists the unknown scale under its own name, so it can stay selected and survive
  // Done.
  EXPECT_EQ(StandardItemEditor::itemTitle(*editor->scalePopup(), editor->scalePopup()->get_selected()), "Odd");
  EXPECT_EQ(done(*editor)["scale"], (Json{{"scale", {{"name", "Odd"}}}, {"volumeDepthUnit", "ft"}, {"locked", false}}));

  // Decimal feet offers decimals and starts at two.
  editor = open(StandardItem::measureFormats);
  ASSERT_TRUE(editor);
  // The argument chooses the imperial side, here and for the precision popup.
  auto& imperial = *editor->displayPopup(true);
  EXPECT_EQ(StandardItemEditor::itemTitle(imperial, imperial.get_selected()), "Feet and inches");
  EXPECT_EQ(StandardItemEditor::itemTitle(*editor->precisionPopup(true), editor->precisionPopup(true)->get_selected()),
            "1/16\"");
  // Changing the display also replaces the precision choices: sixteenths of an inch make no sense
  // for decimal feet, so the popup moves from 1/16" to 2 decimals.
  imperial.set_selected(1);
  EXPECT_EQ(StandardItemEditor::itemTitle(imperial, 1), "Decimal feet");
  EXPECT_EQ(StandardItemEditor::itemTitle(*editor->precisionPopup(true), editor->precisionPopup(true)->get_selected()),
            "2 decimals");
  // The metric side was not touched but is written too, with the values the editor showed.
  EXPECT_EQ(done(*editor)["measureFormats"], (Json{{"imperial", {{"display", "decimalFt"}, {"precision", 2}}},
                                                   {"metric", {{"display", "mm"}, {"precision", 0}}},
                                                   {"locked", false}}));

  // Headers: nothing last used beeps; legends: two templates, the second renamed to nothing.
  editor = open(StandardItem::headers);
  ASSERT_TRUE(editor);
  EXPECT_EQ(StandardItemEditor::itemTitle(*editor->presetPopup(), 0), "None yet");
  EXPECT_FALSE(editor->presetPopup()->is_sensitive());
  // With no headers last used there is nothing to make a preset from, so the list stays empty and
  // the editor beeps once.
  editor->addPreset();
  EXPECT_EQ(editor->beeps(), 1);
  EXPECT_EQ(done(*editor).count("headers"), 1u) << "an empty preset list is still an item";
  // The last used legend options are what a new template copies, so the title "Doors" is looked
  // for in the saved template below.
  defaults.set("legendOptions", Json{{"title", "Doors"}, {"groupBy", "subject"}});
  editor = open(StandardItem::legends);
  ASSERT_TRUE(editor);
  editor->addPreset();
  editor->addPreset();
  // The popup puts the place before the name, and the newest template is the selected one, so the
  // rename below acts on the second.
  EXPECT_EQ(StandardItemEditor::itemTitle(*editor->presetPopup(), editor->presetPopup()->get_selected()),
            "2. Template 2");
  // A name of spaces counts as none and falls back to "Preset 2", after its place, while the first
  // template keeps its name.
  editor->presetName()->set_text("  ");
  editor->renamePreset();
  EXPECT_EQ(std::string(editor->presetName()->get_text()), "Preset 2");
  const Json legends = done(*editor)["legends"];
  ASSERT_EQ(legends["templates"].size(), 2u) << legends.dump();
  EXPECT_EQ(legends["templates"][0]["name"], "Template 1");
  EXPECT_EQ(legends["templates"][1]["name"], "Preset 2");
  EXPECT_EQ(legends["templates"][1]["title"], "Doors");

  // Stamps taken from a tool chest without any.
  editor = open(StandardItem::stamps);
  ASSERT_TRUE(editor);
  EXPECT_EQ(std::string(editor->presetNote()->get_text()), "Old");
  // Replaces the stamps held in the editor with those of this computer's chest. There are none, so
  // "Old" goes.
  editor->captureStamps();
  EXPECT_EQ(std::string(editor->presetNote()->get_text()), "No stamps on this computer.");
  // The empty list is still written as an item, unlike the status values, whose empty list removes
  // theirs.
  EXPECT_EQ(done(*editor)["stamps"], (Json{{"items", Json::array()}, {"locked", false}}));

  // Tool sets opened locked and left unlocked leave the standard.
  editor = open(StandardItem::toolSets);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->lockedBox().get_active());
  ASSERT_TRUE(test::clickUntil(input, editor->lockedBox(), [&] { return !editor->lockedBox().get_active(); }));
  // For tool sets the lock is all this item held, so unticking it leaves nothing to store and the
  // item goes.
  EXPECT_FALSE(done(*editor).contains("toolSets"));

  // The fixture's teardown does not cover the legend options or the tool chest, so the test
  // restores them itself.
  defaults.removeObject("legendOptions");
  Settings::setToolChest(chest);
}

TEST_F(StandardsSectionUi, AFailedSaveSaysSoAndKeepsTheChangeOnScreen) {
  // A folder apart from the library, because the test destroys the one the profile lies in.
  test::TempFolder elsewhere{"standards-section-save"};
  const fs::path folder = elsewhere / "library";
  fs::create_directories(folder);
  const fs::path file = folder / "Office.quova-profile.json";
  ASSERT_TRUE(Profiles::write({{"format", "quova-profile"}, {"name", "Office"}}, file));
  // The file is not in the library, so the window has no row for it. The section is given the file
  // directly, once the window has settled.
  auto* s = openSettled();
  ASSERT_TRUE(s);
  s->show(file);
  // The folder goes away and a plain file takes its name: nothing can be written there any more.
  fs::remove_all(folder);
  { std::ofstream(folder) << "not a folder"; }
  const auto toolSets = rowOf(*s, {StdSectionRow::Kind::item, "", StandardItem::toolSets});
  ASSERT_TRUE(toolSets);
  // Calls what the lock box would call. This reaches the save without a click and keeps the test
  // on what happens when it fails.
  s->lockToggled(*toolSets, true);
  ASSERT_TRUE(test::runUntil([&] { return s->shownAlert() && s->shownAlert()->window().is_visible(); }, 5));
  EXPECT_EQ(s->shownAlert()->title(), "Couldn't save the profile");
  // The lock is still shown though no file holds it, so the user's change is not lost from the
  // screen.
  EXPECT_EQ(std::string(s->detail().get_text()),
            "of \u201COffice\u201D \u00B7 1 locked: enforced on every seat, shown disabled");
  // The file standing in the folder's place must not be overwritten by the failed save.
  EXPECT_EQ(stdSectionBytes(folder), "not a folder");
}

TEST_F(StandardsSectionUi, AProfileThatCannotBeReadIsShownReadOnlyAndNeverWritten) {
  // The text breaks off after a comma, so it names its format and profile but cannot be parsed as
  // JSON.
  const fs::path broken = library / "Broken.quova-profile.json";
  { std::ofstream(broken) << "{\"format\": \"quova-profile\", \"name\": \"Broken\", "; }
  const std::string before = stdSectionBytes(broken);
  auto* s = openSettled();
  ASSERT_TRUE(s);
  s->show(broken);
  EXPECT_TRUE(std::string(s->detail().get_text()).starts_with("Can't be changed: ")) << s->detail().get_text();
  for (auto b : {StandardsSection::Button::edit, StandardsSection::Button::capture, StandardsSection::Button::remove,
                 StandardsSection::Button::applyToDocument, StandardsSection::Button::applyToComputer})
    EXPECT_FALSE(s->button(b).is_sensitive());
  const auto toolSets = rowOf(*s, {StdSectionRow::Kind::item, "", StandardItem::toolSets});
  ASSERT_TRUE(toolSets);
  // Disabled buttons stop a user, not a direct call. These two calls show that the section itself
  // refuses to lock or edit while the profile is unreadable.
  s->lockToggled(*toolSets, true);
  s->edit();
  EXPECT_EQ(s->editor(), nullptr);
  // The broken file must stay byte for byte as it was, so that its contents can still be repaired
  // by hand.
  EXPECT_EQ(stdSectionBytes(broken), before);
}

}  // namespace
