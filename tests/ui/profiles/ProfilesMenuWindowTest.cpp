// File ▸ Profiles lists the library's profiles with the active one checked, and choosing one asks
// "Switch to …?" and, on "Switch", keeps the current setup as "Previous Settings" and applies it.
#include <gtest/gtest.h>

#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/ProfilesMenu.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {

// Every widget of type T under `root`, in tree order.
template <typename T>
void profilesMenuWidgets(Gtk::Widget& root, std::vector<T*>& out) {
  // The root is tested before its children, so parents come first in the result. Hits are appended
  // and the vector is not cleared, so a caller that wants one tree's widgets passes an empty one.
  if (auto* hit = dynamic_cast<T*>(&root)) out.push_back(hit);
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) profilesMenuWidgets(*child, out);
}

// Returns the first widget of type T whose whole label equals the given text, or null when there
// is none. T must have get_label, and callers check the pointer before use.
template <typename T>
T* profilesMenuWidget(Gtk::Widget& root, const std::string& label) {
  std::vector<T*> all;
  profilesMenuWidgets(root, all);
  for (auto* w : all)
    if (w->get_label().raw() == label) return w;
  return nullptr;
}

// Joins the text of every label under the root, each followed by a newline. A searched string that
// contains a newline can therefore match inside one label or across neighbouring ones.
std::string profilesMenuTexts(Gtk::Widget& root) {
  std::vector<Gtk::Label*> labels;
  profilesMenuWidgets(root, labels);
  std::string out;
  for (auto* l : labels) out += l->get_text().raw() + "\n";
  return out;
}

// Sends a real pointer click when an X input connection is available and falls back to activating
// the widget. The effect may arrive later either way, so the tests poll for it.
void profilesMenuClick(Gtk::Widget& widget) {
  if (uitest::XInput::get().available()) uitest::XInput::get().clickCentre(widget);
  else widget.activate();
}

// The file dialog shown now, if any.
GtkFileChooser* profilesMenuFileDialog() {
  // The dialog is found among the toplevel windows, so the test needs no handle from the menu
  // code. The visibility check passes over a dialog that still exists but is hidden.
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// A zip archive whose parts are stored as they are.
std::string profilesMenuZip(const std::vector<std::pair<std::string, std::string>>& parts) {
  // Both halves are built in one pass, because each directory entry needs the offset at which its
  // part's local header begins.
  std::string locals, centrals;
  // Zip numbers are little-endian, so the low byte goes first: 0x04034b50 comes out as the bytes
  // 50 4B 03 04, which begin with the letters PK.
  auto u16 = [](std::string& out, unsigned v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); };
  auto u32 = [&](std::string& out, unsigned v) { u16(out, v & 0xFFFF); u16(out, v >> 16); };
  for (const auto& [name, data] : parts) {
    // Taken before this part's header is appended. The first part starts at 0, and the second at
    // 30 header bytes plus the first part's name and data lengths.
    const auto offset = static_cast<unsigned>(locals.size());
    u32(locals, 0x04034b50);
    // After the version come zero flags and method 0, which means stored without compression.
    u16(locals, 20); u16(locals, 0); u16(locals, 0); u16(locals, 0); u16(locals, 0);
    // The checksum field is left at zero. The compressed and uncompressed sizes are the same
    // number because the data is stored unchanged.
    u32(locals, 0); u32(locals, static_cast<unsigned>(data.size())); u32(locals, static_cast<unsigned>(data.size()));
    u16(locals, static_cast<unsigned>(name.size())); u16(locals, 0);
    locals += name + data;
    // The directory entry repeats the header's values, then ends with the offset and the name. The
    // offset is how a reader gets from the directory back to the part.
    u32(centrals, 0x02014b50);
    u16(centrals, 20); u16(centrals, 20); u16(centrals, 0); u16(centrals, 0); u16(centrals, 0); u16(centrals, 0);
    u32(centrals, 0); u32(centrals, static_cast<unsigned>(data.size())); u32(centrals, static_cast<unsigned>(data.size()));
    u16(centrals, static_cast<unsigned>(name.size())); u16(centrals, 0); u16(centrals, 0); u16(centrals, 0);
    u16(centrals, 0); u32(centrals, 0); u32(centrals, offset);
    centrals += name;
  }
  std::string end;
  u32(end, 0x06054b50);
  u16(end, 0); u16(end, 0);
  u16(end, static_cast<unsigned>(parts.size())); u16(end, static_cast<unsigned>(parts.size()));
  // The directory's size comes first, then where it starts. That start equals the size of all
  // local parts, which holds because the return below puts the directory right after them.
  u32(end, static_cast<unsigned>(centrals.size())); u32(end, static_cast<unsigned>(locals.size()));
  u16(end, 0);
  return locals + centrals + end;
}

// Points the profile library at a folder of the test's own and clears the active profile around
// each test. The host is shared by the whole process, so a name left active would reach the next
// test.
class ProfilesMenuWindow : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { uitest::initGtk(); }

  void SetUp() override {
    ::setenv("QUOVA_PROFILES_DIR", library.path().c_str(), 1);
    // The library variable is set before this and before the base set-up, so whatever the shell
    // reads while starting already comes from the temporary folder.
    Profiles::setActiveName(AppProfileHost::shared(), std::nullopt);
    test::ShellTest::SetUp();
  }
  // The shell is taken down first, while the library variable still points at the temporary
  // folder. The shared host and the environment are reset after it.
  void TearDown() override {
    test::ShellTest::TearDown();
    Profiles::setActiveName(AppProfileHost::shared(), std::nullopt);
    ::unsetenv("QUOVA_PROFILES_DIR");
  }

  // Writes a profile into the library under the file name its name gives. The extra members are
  // merged last and would replace even the format or the name. The assertion inside ends this
  // helper, not the calling test.
  void writeProfile(const std::string& name, const Json& members = Json::object()) {
    Json profile = {{"format", "quova-profile"}, {"name", name}};
    profile.update(members);
    ASSERT_TRUE(Profiles::write(profile, library.path() / ProfileFile::fileName(name)));
  }

  // The menu as text, one line per item: the title, then the action in brackets, then the on or
  // off state for items that have one. Separators are lines of dashes.
  std::string listing() { return delegate->menus().bar()->filled(ProfilesMenu::kRole); }

  // Polls a fresh listing until the line appears. The added newline pins the end of the line, so a
  // text without its "(off)" part does not match the item that has it; the start is not pinned.
  bool listed(const std::string& line) {
    return test::runUntil([&] { return listing().find(line + "\n") != std::string::npos; }, 10);
  }

  // Built with the fixture object, before SetUp runs, so its path exists when the variable is set.
  test::TempFolder library{"profiles-menu"};
};

TEST_F(ProfilesMenuWindow, AnEmptyLibraryShowsOnlyTheFixedItems) {
  delegate->buildMenu();
  EXPECT_TRUE(listed("No Saved Profiles"));
  // Compared as a whole, so an extra item, a lost separator or a changed order fails here, which
  // the single-line wait above would let through.
  EXPECT_EQ(listing(),
            "Export Profile…  [profileExport]\nImport Profile…  [profileImport]\n----\nNo Saved Profiles\n----\n"
            "Add Profile Columns to Document  [addProfileColumns]\n"
            "Manage Profiles…  [profileManage]\n");
}

TEST_F(ProfilesMenuWindow, ChoosingALibraryProfileAsksThenSwitchesAndChecksIt) {
  writeProfile("Site");
  writeProfile("Tower", {{"firm", "Acme"}});
  delegate->buildMenu();
  // The number in the action is the profile's place in the list: Site is 0 and Tower is 1. The
  // action activated below depends on it.
  ASSERT_TRUE(listed("Tower  [profileChoose-1]  (off)")) << listing();
  EXPECT_TRUE(listed("Site  [profileChoose-0]  (off)")) << listing();

  app->activate_action("profileChoose-1");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5));
  auto* alert = ProfilesMenu::shownAlert();
  EXPECT_EQ(alert->title(), "Switch to “Tower”?");
  // A button has no width until it has been laid out, and both the capture and a click at its
  // centre need a real size.
  ASSERT_TRUE(test::runUntil([&] { return alert->window().is_visible() && alert->button(0).get_width() > 0; }, 5));
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  EXPECT_TRUE(test::capturePng(alert->window(), captures / "profiles-switch-question.png"));
  if (uitest::XInput::get().available()) uitest::XInput::get().clickCentre(alert->button(0));
  else alert->button(0).activate();

  // The name is read back from the store rather than from the alert, so this waits for the switch
  // itself.
  EXPECT_TRUE(test::runUntil([] { return Profiles::activeName(AppProfileHost::shared().store()) == "Tower"; }, 5));
  // The setup before the switch is kept, and the menu follows the switch without being reopened.
  EXPECT_TRUE(std::filesystem::exists(library.path() / ProfileFile::fileName("Previous Settings")));
  EXPECT_TRUE(listed("Tower  [profileChoose-1]  (on)")) << listing();
  // The library now holds three files, but the menu still lists two: the kept setup is left out of
  // the profiles to choose.
  EXPECT_EQ(listing().find("Previous Settings"), std::string::npos) << listing();
}

TEST_F(ProfilesMenuWindow, CancelChangesNothingAndAnUnreadableProfileSaysSo) {
  writeProfile("Tower");
  delegate->buildMenu();
  ASSERT_TRUE(listed("Tower  [profileChoose-0]  (off)")) << listing();
  app->activate_action("profileChoose-0");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5));
  // Button answers count from ListAlert::first, so one more is the second button, Cancel.
  ProfilesMenu::shownAlert()->answer(ListAlert::first + 1);
  // Something that must not happen cannot be waited for, so events get a moment to run before the
  // checks that nothing changed.
  test::pump(0.1);
  EXPECT_FALSE(Profiles::activeName(AppProfileHost::shared().store()));
  EXPECT_FALSE(std::filesystem::exists(library.path() / ProfileFile::fileName("Previous Settings")));

  // Called directly with a path that does not exist, as no menu item could lead to it. The title
  // check below tells this alert from the question answered before.
  ProfilesMenu::setActive(library.path() / "gone.quova-profile.json");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5));
  EXPECT_EQ(ProfilesMenu::shownAlert()->title(), "Couldn't read the profile");
  ProfilesMenu::shownAlert()->answer(ListAlert::first);
  test::pump(0.1);
  EXPECT_FALSE(Profiles::activeName(AppProfileHost::shared().store()));
}

TEST_F(ProfilesMenuWindow, ImportTakesTheTickedGroupsInTheChosenModesAndReports) {
  delegate->buildMenu();
  auto& store = AppProfileHost::shared().store();
  // This column and the one in the profile share the col value "c1" but differ in name. Merging
  // must keep both, which the count of 2 and the names Cost and Trade check at the end.
  Profiles::setColumns(store, {{{"name", "Cost"}, {"col", "c1"}}});
  const Json profile = {{"format", "quova-profile"},
                        {"name", "Office"},
                        {"firm", "Acme <b>Builders</b>"},
                        {"columns", Json::array({{{"name", "Trade"}, {"col", "c1"}}})},
                        {"shortcuts", {{"linux", {{"zoomIn", "Ctrl+Alt+Z"}}}}}};
  // The file lies outside the library, so an Office profile found in the library later can only
  // have come from the import.
  test::TempFolder in{"profiles-import"};
  const auto file = in.path() / "Office.quova-profile.json";
  ASSERT_TRUE(Profiles::write(profile, file));
  app->activate_action("profileImport");
  GtkFileChooser* dialog = nullptr;
  // The lambda stores the dialog while testing for it, so the pointer is set once the wait
  // succeeds.
  ASSERT_TRUE(test::runUntil([&] { return (dialog = profilesMenuFileDialog()) != nullptr; }, 10));
  ASSERT_TRUE(test::chooseInDialog(dialog, file));
  // Answers the dialog as its accept button would. The file has to be chosen first, since the
  // response makes the import read the current choice.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 10));
  auto* alert = ProfilesMenu::shownAlert();
  auto& window = alert->window();
  EXPECT_EQ(alert->title(), "Import “Office”");
  // The firm is shown as the text it is.
  EXPECT_NE(profilesMenuTexts(window).find("From Acme <b>Builders</b>. Your current setup is kept as the profile "
                                           "“Previous Settings”."),
            std::string::npos)
      << profilesMenuTexts(window);

  auto* shortcuts = profilesMenuWidget<Gtk::CheckButton>(window, "Keyboard shortcuts");
  auto* stamps = profilesMenuWidget<Gtk::CheckButton>(window, "Stamps");
  ASSERT_TRUE(shortcuts && stamps);
  EXPECT_TRUE(shortcuts->get_active());
  // A group the profile does not hold is unticked and cannot be ticked.
  EXPECT_FALSE(stamps->get_active());
  EXPECT_FALSE(stamps->get_sensitive());
  // In GTK 4 a check button is not a toggle button, so the group tick boxes stay out of this list
  // and the Replace and Merge buttons are found in it.
  std::vector<Gtk::ToggleButton*> toggles;
  profilesMenuWidgets(window, toggles);
  std::vector<Gtk::ToggleButton*> merges;
  for (auto* t : toggles)
    if (t->get_label().raw() == "Merge") merges.push_back(t);
  // Tool sets, columns, shortcuts and views, in that order; only the groups the profile holds show theirs.
  ASSERT_EQ(merges.size(), 4u);
  // The profile holds no tool sets, so that group's mode buttons are hidden by their parent. It
  // does hold columns, so the second pair is shown.
  EXPECT_FALSE(merges[0]->get_parent()->get_visible());
  EXPECT_TRUE(merges[1]->get_parent()->get_visible());

  ASSERT_TRUE(test::runUntil([&] { return window.is_visible() && shortcuts->get_width() > 0; }, 5));
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  EXPECT_TRUE(test::capturePng(window, captures / "profiles-import-dialog.png"));
  // Shortcuts are unticked although the profile has them, to show that the import leaves out a
  // group the user turned off.
  profilesMenuClick(*shortcuts);
  EXPECT_TRUE(test::runUntil([&] { return !shortcuts->get_active(); }, 5));
  // Replace stands directly before Merge under the same parent. Choosing Replace and then Merge
  // again shows that each one releases the other, and leaves Merge as the mode the import uses.
  auto* replaceColumns = dynamic_cast<Gtk::ToggleButton*>(merges[1]->get_prev_sibling());
  ASSERT_TRUE(replaceColumns);
  profilesMenuClick(*replaceColumns);
  EXPECT_TRUE(test::runUntil([&] { return replaceColumns->get_active(); }, 5));
  profilesMenuClick(*merges[1]);
  EXPECT_TRUE(test::runUntil([&] { return merges[1]->get_active() && !replaceColumns->get_active(); }, 5));
  profilesMenuClick(alert->button(0));

  // The options alert may still be the one shown at the first polls, and there may be none in
  // between, so both the pointer and the title are tested.
  ASSERT_TRUE(test::runUntil(
      [] { return ProfilesMenu::shownAlert() && ProfilesMenu::shownAlert()->title() == "Imported “Office”"; }, 5));
  const auto result = profilesMenuTexts(ProfilesMenu::shownAlert()->window());
  EXPECT_NE(result.find("Custom columns merged: 2 in the profile now."), std::string::npos) << result;
  EXPECT_NE(result.find("Layout changes apply to new windows."), std::string::npos) << result;
  // The first letter is left off so that "Shortcuts" and "shortcuts" would both be found.
  EXPECT_EQ(result.find("hortcut"), std::string::npos) << result;
  std::vector<std::string> names;
  for (const auto& column : Profiles::columns(store)) names.push_back(column.value("name", ""));
  EXPECT_EQ(names, (std::vector<std::string>{"Cost", "Trade"}));
  EXPECT_EQ(Profiles::activeName(store), "Office");
  // The setup before the import is kept, and the profile joins the library and the menu.
  EXPECT_TRUE(std::filesystem::exists(library.path() / ProfileFile::fileName("Previous Settings")));
  auto stored = ProfileFile::read(library.path() / ProfileFile::fileName("Office"));
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["format"], "quova-profile");
  EXPECT_TRUE(listed("Office  [profileChoose-0]  (on)")) << listing();
  // The report is closed and the columns are emptied here because the fixture's teardown resets
  // the active name but not the columns in the shared store.
  ProfilesMenu::shownAlert()->answer(ListAlert::first);
  test::pump(0.1);
  Profiles::setColumns(store, {});
}

TEST_F(ProfilesMenuWindow, ExportWritesAProfileUnderMyProfileWhenTheNameIsBlank) {
  delegate->buildMenu();
  Profiles::setActiveName(AppProfileHost::shared(), std::string(ProfileFile::previousName));
  app->activate_action("profileExport");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5));
  auto* alert = ProfilesMenu::shownAlert();
  EXPECT_EQ(alert->title(), "Export Profile");
  // Entries come in tree order, the profile name before the firm. More fields may follow without
  // breaking the test.
  std::vector<Gtk::Entry*> fields;
  profilesMenuWidgets(alert->window(), fields);
  ASSERT_GE(fields.size(), 2u);
  // With "Previous Settings" active the name proposed is "My Profile"; a blank name is taken as it.
  EXPECT_EQ(fields[0]->get_text().raw(), "My Profile");
  fields[0]->set_text("   ");
  // The spaces around the firm must go: "  Acme " is expected as "Acme" in the written file.
  fields[1]->set_text("  Acme ");
  ASSERT_TRUE(test::runUntil([&] { return alert->window().is_visible() && alert->button(0).get_width() > 0; }, 5));
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  EXPECT_TRUE(test::capturePng(alert->window(), captures / "profiles-export-options.png"));
  profilesMenuClick(alert->button(0));

  GtkFileChooser* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = profilesMenuFileDialog()) != nullptr; }, 10));
  // The suggested file name follows the name after the blank was replaced, not the spaces that
  // were typed.
  EXPECT_STREQ(gtk_file_chooser_get_current_name(dialog), "My Profile.quova-profile.json");
  test::TempFolder out{"profiles-export"};
  const auto file = out.path() / "Shared.quova-profile.json";
  // A full path is given as the name, so the file lands in the test's own folder whichever folder
  // the dialog is showing.
  gtk_file_chooser_set_current_name(dialog, file.c_str());
  test::pump(0.2);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return std::filesystem::exists(file); }, 10));
  auto written = ProfileFile::read(file);
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ((*written)["format"], "quova-profile");
  // The name inside the profile comes from the options, not from the file, which is called Shared.
  EXPECT_EQ((*written)["name"], "My Profile");
  EXPECT_EQ((*written)["firm"], "Acme");
  // Export changes no setting and leaves the library as it was.
  EXPECT_EQ(Profiles::activeName(AppProfileHost::shared().store()), "Previous Settings");
  // An empty library also shows that exporting, unlike switching or importing, keeps no "Previous
  // Settings" copy.
  EXPECT_TRUE(std::filesystem::is_empty(library.path()));
}

TEST_F(ProfilesMenuWindow, ProfileColumnsAreAddedToTheFocusedDrawingOnceAndOnlyWhenThereAreSome) {
  auto& store = AppProfileHost::shared().store();
  Profiles::setColumns(store, {});
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, test::kSample);
  ASSERT_TRUE(loaded(*doc));
  doc->window().present();
  // The command works on the focused drawing, so the test waits until this document is both
  // focused and ready.
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->isReady(); }, 20));
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(app->lookup_action("addProfileColumns"));
  ASSERT_TRUE(action);
  // Gives the action's state time to follow the focus change, so the disabled check below is not
  // made on an older state.
  test::pump(0.3);
  EXPECT_FALSE(action->get_enabled()) << "no profile columns are stored";

  Profiles::setColumns(store, {Json{{"name", "Fire Rating"}, {"type", "text"}}, Json{{"name", "Crew"}, {"type", "text"}}});
  ASSERT_TRUE(test::runUntil([&] { return action->get_enabled(); }, 10)) << "stored columns enable the item";
  const auto before = doc->mirror().columnDefs().size();
  // Reads the column list anew on every call, so it can be polled while the drawing takes the
  // columns in.
  auto named = [&](const std::string& name) {
    for (const auto& c : doc->mirror().columnDefs())
      if (json::str(c, "name") == name) return true;
    return false;
  };
  app->activate_action("addProfileColumns");
  ASSERT_TRUE(test::runUntil([&] { return named("Fire Rating") && named("Crew"); }, 10));
  EXPECT_EQ(doc->mirror().columnDefs().size(), before + 2) << "the drawing's own columns stay";

  // Both names are present now, so the second run has nothing to add. It must say so and leave the
  // count at two more than before.
  app->activate_action("addProfileColumns");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 10));
  EXPECT_EQ(ProfilesMenu::shownAlert()->title(), "The document has every profile column already");
  EXPECT_EQ(doc->mirror().columnDefs().size(), before + 2);
  ProfilesMenu::shownAlert()->answer(ListAlert::first);
  test::pump(0.1);
  Profiles::setColumns(store, {});
}

TEST_F(ProfilesMenuWindow, ARevuProfileIsReadByTheDrawingAndSummarised) {
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, test::kSample);
  ASSERT_TRUE(loaded(*doc));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->isReady(); }, 20));

  // One hatch tool, a type the import is expected to list as not imported. The set around it must
  // still be counted.
  const std::string item = "<ToolChestItem Version=\"1\"><Name>Hatch</Name><Type>Bluebeam.PDF.Annotations.Hatch</Type>"
                           "<Mode>drawing</Mode></ToolChestItem>";
  test::TempFolder in{"profiles-bpx"};
  // The upper-case extension must be recognised and dropped from the title. The second tool set is
  // empty but still counts, and Profile.xml is there to be reported as not carried.
  const auto file = in.write("Office.BPX", profilesMenuZip({
      {"ToolSets/Site.btx", "<BluebeamRevuToolSet Version=\"1\"><Title>Site</Title>" + item + "</BluebeamRevuToolSet>"},
      {"ToolSets/Punch.btx", "<BluebeamRevuToolSet Version=\"1\"><Title>Punch</Title></BluebeamRevuToolSet>"},
      {"Profile.xml", "<Profile/>"},
  }));
  app->activate_action("profileImport");
  GtkFileChooser* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = profilesMenuFileDialog()) != nullptr; }, 10));
  ASSERT_TRUE(test::chooseInDialog(dialog, file));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 20));
  auto* alert = ProfilesMenu::shownAlert();
  const auto texts = profilesMenuTexts(alert->window());
  EXPECT_EQ(alert->title(), "Import “Office”") << texts;
  // The search text stops after the opening bracket, so the reason given for the tool can change
  // without breaking the test.
  EXPECT_NE(texts.find("Read from the Revu profile “Office.BPX”: 2 tool sets (Site, Punch).\n"
                       "Not carried: Profile.xml.\n"
                       "Tools not imported (1): Hatch ("),
            std::string::npos)
      << texts;
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(alert->window(), captures / "profiles-import-revu.png"));
  // Answers with the second button, so the test ends without importing anything.
  alert->answer(ListAlert::first + 1);
  test::pump(0.1);
}

}  // namespace
