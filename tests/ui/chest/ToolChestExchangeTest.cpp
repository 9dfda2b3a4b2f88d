// The Tool Chest window's exchange: a set exported as a Revu tool set through its save dialog and the
// real engine, read back through Import… as tools already there; every set into a folder, two sets of
// one file name kept apart; the whole chest through a Tool Chest file; and the Project Tools pull-down
// of a document that is not connected to a sync project.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/chest/ToolChestWindow.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "tests/support/Capture.hpp"
#include "core/chest/ToolChestFile.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Five tools of one set, the last two without a Revu form; and one tool of My Tools.
const std::vector<Json> kExchangeWalls = {
    {{"name", "Red box"}, {"type", "rect"}, {"set", "Walls"}, {"style", {{"stroke", "#FF0000"}, {"width", 2}}}, {"preset", {{"subject", "Box"}}}},
    {{"name", "Door cloud"}, {"type", "cloud"}, {"set", "Walls"}, {"style", {{"stroke", "#E00000"}}}, {"preset", Json::object()}},
    {{"name", "Note"}, {"type", "text"}, {"set", "Walls"}, {"style", {{"fontSize", 12}}}, {"preset", {{"contents", "See A-501"}}}},
    {{"name", "Plan"}, {"type", "place"}, {"set", "Walls"}, {"style", Json::object()}, {"preset", {{"file", "a.pdf"}}}},
    {{"name", "Tally"}, {"type", "measureCount"}, {"set", "Walls"}, {"style", Json::object()}, {"preset", Json::object()}},
};
const Json kExchangeLoose = {{"name", "Pen"}, {"type", "pen"}, {"style", {{"stroke", "#0000FF"}}}, {"preset", Json::object()}};

// The file dialog shown now, if any.
GtkFileChooser* exchangeFileDialog() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

std::string exchangeFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ToolChestExchangeTest : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    std::vector<Json> chest = {kExchangeLoose};
    chest.insert(chest.end(), kExchangeWalls.begin(), kExchangeWalls.end());
    Settings::setToolChest(chest);
    drawing = folder.path() / "chest.pdf";
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-chest-drawing.mjs' '" +
                                    drawing.string() + "'"));
    doc = delegate->newDoc();
    delegate->openIn(*doc, drawing);
    ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->pageCount() > 0; }, 60));
    doc->window().present();
    ToolChestWindow::show(*doc, false);
    window = ToolChestWindow::open();
    ASSERT_NE(window, nullptr);
    window->alertShown = [this](Gtk::MessageDialog& d) {
      alerts.emplace_back(d.property_text().get_value(), d.property_secondary_text().get_value());
      // Pictures of the reports for whoever looks at the captures.
      if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
        test::pump(0.5);
        WidgetCapture::savePng(d, fs::path(captures) / ("toolchest-report-" + std::to_string(alerts.size()) + ".png"));
      }
      d.response(Gtk::ResponseType::OK);
    };
  }
  void TearDown() override {
    if (auto* open = ToolChestWindow::open()) open->sheet().end(0);
    test::pump(0.2);
    Settings::setToolChest({});
    doc.reset();
    test::ShellTest::TearDown();
  }

  // Clicks the button, then answers its file dialog with `path`: typed as the name of a save dialog,
  // chosen as the file or folder otherwise.
  void answerDialog(Gtk::Button& button, const fs::path& path, const std::string& proposed = "") {
    button.activate();
    GtkFileChooser* dialog = nullptr;
    ASSERT_TRUE(test::runUntil([&] { return (dialog = exchangeFileDialog()) != nullptr; }, 10)) << "the file dialog opens";
    if (gtk_file_chooser_get_action(dialog) == GTK_FILE_CHOOSER_ACTION_SAVE) {
      EXPECT_EQ(gtk_file_chooser_get_current_name(dialog), proposed);
      gtk_file_chooser_set_current_name(dialog, path.c_str());
    } else {
      EXPECT_TRUE(test::chooseInDialog(dialog, path)) << "the dialog selects " << path;
    }
    test::pump(0.3);
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"))
      WidgetCapture::savePng(*Glib::wrap(GTK_WINDOW(dialog)),
                             fs::path(captures) / ("toolchest-panel-" + std::to_string(++panels) + ".png"));
    reportsBefore = alerts.size();
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  }

  // The report the window shows after the last answered dialog, as (title, detail).
  std::pair<std::string, std::string> nextReport() {
    EXPECT_TRUE(test::runUntil([&] { return alerts.size() > reportsBefore; }, 30)) << "a report is shown";
    return alerts.size() > reportsBefore ? alerts.back() : std::pair<std::string, std::string>{};
  }

  test::TempFolder folder{"quova-chest-exchange"};
  fs::path drawing;
  std::shared_ptr<Doc> doc;
  ToolChestWindow* window = nullptr;
  std::vector<std::pair<std::string, std::string>> alerts;
  std::size_t reportsBefore = 0;
  int panels = 0;
};

TEST_F(ToolChestExchangeTest, ASetExportedForRevuLeavesOutWhatItCannotWriteAndComesBackAsToolsAlreadyThere) {
  const auto walls = window->model().sets()[1];
  ASSERT_EQ(walls->name, "Walls");
  // A tool of the set selected: its whole set goes.
  window->select({walls, walls->tools[2]});
  ASSERT_TRUE(window->exportSetButton().get_sensitive());
  EXPECT_EQ(window->exportSetButton().get_label(), "Export \u201CWalls\u201D as a Revu Tool Set\u2026");
  const fs::path file = folder.path() / "Walls.btx";
  answerDialog(window->exportSetButton(), file, "Walls.btx");
  auto [title, detail] = nextReport();
  EXPECT_EQ(title, "Exported 3 tools to \u201CWalls.btx\u201D");
  EXPECT_EQ(detail,
            "In Revu: Tool Chest \u25B8 Manage Tool Sets \u25B8 Import.\n\nLeft out (2): Plan (Placed drawing tools can\u2019t "
            "be written for Revu), Tally (Count tools can\u2019t be written for Revu)");
  const std::string bytes = exchangeFileText(file);
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF<?xml")) << bytes.substr(0, 40);
  EXPECT_NE(bytes.find("<BluebeamRevuToolSet Version=\"1\">"), std::string::npos);

  answerDialog(window->importButton(), file);
  auto [again, note] = nextReport();
  EXPECT_EQ(again, "Nothing new to import");
  EXPECT_EQ(note, "3 were already in the Tool Chest.");
  EXPECT_EQ(window->model().sets().size(), 2u);
  EXPECT_EQ(Settings::toolChest().size(), 6u);
}

TEST_F(ToolChestExchangeTest, AllSetsGoIntoAFolderAndTwoSetsOfOneFileNameStayApart) {
  // Two more sets whose names give one file name.
  auto chest = Settings::toolChest();
  for (const char* set : {"Doors/Frames", "Doors:Frames"}) {
    Json tool = kExchangeWalls[0];
    tool["set"] = set;
    chest.push_back(tool);
  }
  Settings::setToolChest(chest);
  ASSERT_TRUE(test::runUntil([&] { return window->model().sets().size() == 4u; }, 5));
  const fs::path out = folder.path() / "out";
  fs::create_directories(out);
  answerDialog(window->exportAllButton(), out);
  auto [title, detail] = nextReport();
  EXPECT_EQ(title, "Exported 6 tools to 4 tool sets in \u201Cout\u201D");
  EXPECT_NE(detail.find("Left out (2): Plan ("), std::string::npos) << detail;
  for (const char* name : {"My Tools.btx", "Walls.btx", "Doors-Frames.btx", "Doors-Frames 2.btx"})
    EXPECT_TRUE(exchangeFileText(out / name).starts_with("\xEF\xBB\xBF<?xml")) << name;
}

TEST_F(ToolChestExchangeTest, TheWholeChestGoesToAFileAndAnotherChestsToolsJoinTheirSets) {
  const fs::path file = folder.path() / "Tool Chest.quova-tools.json";
  answerDialog(window->exportChestButton(), file, "Tool Chest.quova-tools.json");
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(file); }, 10));
  auto read = ToolChestFile::read(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), 6u);

  // Another chest: one tool already here, one padded into Walls, one of a set this chest lacks.
  Json padded = {{"name", "Window"}, {"type", "rect"}, {"set", " Walls "}};
  Json fresh = {{"name", "Duct"}, {"type", "polyline"}, {"set", "MEP"}};
  const fs::path theirs = folder.path() / "Theirs.JSON";
  ASSERT_TRUE(ToolChestFile::write({kExchangeWalls[0], padded, fresh}, theirs));
  answerDialog(window->importButton(), theirs);
  auto [title, detail] = nextReport();
  EXPECT_EQ(title, "Imported 2 tools");
  EXPECT_EQ(detail, "1 were already in the Tool Chest.");
  const auto sets = window->model().sets();
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(ToolChestModel::rowText(*sets[1]), "Walls  \u00B7  6");
  EXPECT_EQ(ToolChestModel::rowText(*sets[2]), "MEP  \u00B7  1");
  auto stored = Settings::toolChest();
  ASSERT_EQ(stored.size(), 8u);
  EXPECT_EQ(stored.back(), fresh);
}

TEST_F(ToolChestExchangeTest, AnUnlinkedDocumentsProjectToolsSayHowToConnect) {
  const auto walls = window->model().sets()[1];
  window->select({walls, walls->tools[0]});
  window->projectButton().popup();
  ASSERT_TRUE(test::runUntil([&] { return window->projectMenu().get_first_child() && window->projectMenu().get_mapped(); }, 5));
  auto* share = dynamic_cast<Gtk::Button*>(window->projectMenu().get_first_child());
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->get_label(), "Share \u201CRed box\u201D with Project\u2026");
  EXPECT_FALSE(share->get_sensitive());
  EXPECT_EQ(share->get_tooltip_text(), "This document isn\u2019t connected to a sync project");
  auto* note = dynamic_cast<Gtk::Label*>(share->get_next_sibling());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->get_text(), "Connect this document to a sync project to share tools");
  EXPECT_EQ(note->get_tooltip_text(), "Document \u25B8 Sync connects a document to a project");
  EXPECT_EQ(note->get_next_sibling(), nullptr);
  // A picture of the pull-down for whoever looks at the captures.
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);  // the pull-down's first frame
    for (auto* up = window->projectMenu().get_parent(); up; up = up->get_parent())
      if (dynamic_cast<Gtk::Popover*>(up)) {
        EXPECT_TRUE(test::capturePng(*up, fs::path(captures) / "toolchest-project-unlinked.png"));
        break;
      }
  }
  window->projectButton().popdown();

  // Rebuilt on every opening: with the set selected the share item names the set.
  window->select(ToolChestModel::ofSet(walls));
  window->projectButton().popup();
  ASSERT_TRUE(test::runUntil([&] { return window->projectMenu().get_mapped(); }, 5));
  share = dynamic_cast<Gtk::Button*>(window->projectMenu().get_first_child());
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->get_label(), "Share \u201CWalls\u201D with Project\u2026");
  window->projectButton().popdown();
}

}  // namespace
