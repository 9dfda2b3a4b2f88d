// Numbered sequences in a real document window with the engine: Tools ▸ Sequence… opens the New
// Sequence dialog, "Start" (clicked with the pointer) arms the text tool, three clicks on the sheet place
// "D-01", "D-02" and "D-03"; deleting the middle box asks whether to renumber, "Renumber" closes the gap,
// and the file saved and opened again reads "D-01" and "D-02".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/commands/WindowCommands.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "tests/support/Capture.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/inspector/NewSequenceDialog.hpp"
#include "app/markups/ListAlert.hpp"
#include "core/foundation/Settings.hpp"
#include "core/inspector/SequenceMenus.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The numbered boxes' labels in the order they were placed.
std::vector<std::string> labels(Doc& doc) {
  // These point into the list that markups() gives, so the labels are copied out below, before
  // anything can change that list.
  std::vector<const Json*> boxes;
  for (const auto& m : doc.markups())
    if (json::object(m, "sequence")) boxes.push_back(&m);
  // Sorted by the order number in each box's sequence, not by list position; a box without one
  // counts as 0, and boxes with equal numbers come out in no fixed order.
  std::sort(boxes.begin(), boxes.end(), [](const Json* a, const Json* b) {
    return json::integer((*a)["sequence"], "order").value_or(0) < json::integer((*b)["sequence"], "order").value_or(0);
  });
  std::vector<std::string> out;
  // A box without contents still takes a place, as "?", so the count stays right and a comparison
  // with the expected labels shows which one is empty.
  for (const Json* m : boxes) out.push_back(json::str(*m, "contents").value_or("?"));
  return out;
}

// The message dialog shown now whose message is `text`.
Gtk::MessageDialog* shownQuestion(const std::string& text) {
  // The toplevels are those of the whole process, document windows included, so a window has to be
  // a visible message dialog with exactly this text to count.
  for (auto* window : Gtk::Window::list_toplevels())
    if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window);
        dialog && dialog->get_visible() && std::string(dialog->property_text().get_value()) == text)
      return dialog;
  // Null while the question is not up yet, which lets a caller poll this inside runUntil.
  return nullptr;
}

fs::path captures() {
  fs::path out = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(out);
  return out;
}

// The documents are members, not locals, so that TearDown still closes their windows when an
// ASSERT leaves the test early.
class SequenceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::startGtk();
    file = folder / "S-101.pdf";
    // A fatal failure here keeps the test body from running, so no test opens a sheet that was not
    // made.
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-tools-sheet.mjs' '" + file.string() + "'"));
  }
  void TearDown() override {
    // A document the test has closed itself is null by now and is skipped.
    for (auto* d : {&doc, &again})
      if (*d) (*d)->window().destroy();
    doc.reset();
    again.reset();
    test::pump(0.1);
  }
  std::shared_ptr<Doc> opened() {
    auto d = test::openWindow(file, 1300, 900);
    // EXPECT, since ASSERT returns without a value and cannot be used in a function that returns
    // one.
    EXPECT_TRUE(test::drawingRead(*d));
    return d;
  }

  // Declared before the documents, so it is destroyed after them.
  test::TempFolder folder{"quova-sequence-window"};
  fs::path file;
  std::shared_ptr<Doc> doc, again;
};

TEST_F(SequenceWindow, DoorTagsPlacedFromANewSequenceAreRenumberedAfterADeleteAndSaved) {
  test::Input pointer;
  ASSERT_TRUE(pointer.usable()) << "the X server's test extension is needed";
  // Starts from an empty tool chest, so that the one entry counted after "Start" is the sequence
  // made here.
  Settings::setToolChest({});
  doc = opened();
  doc->call("window.quova.fit('page')");
  test::pump(0.5);

  // The menu item is validated and performed directly, with a state filled from the document,
  // rather than through an open menu.
  MenuState state;
  state.doc = DocSnapshot{};
  state.doc->hasFile = doc->url().has_value();
  state.doc->ready = doc->isReady();
  ASSERT_TRUE(SequenceMenus::newSequence.validate(state).enabled);
  WindowCommands window(*doc);
  CommandContext context{nullptr, &window, std::nullopt};
  SequenceMenus::newSequence.perform(context);
  NewSequenceDialog* dialog = nullptr;
  // The assignment inside the condition keeps the dialog for the checks below; the wait goes on
  // until its window is active.
  ASSERT_TRUE(test::runUntil([&] { return (dialog = NewSequenceDialog::shownOn(*doc)) && dialog->alert().window().is_active(); }, 10));
  EXPECT_EQ(std::string(dialog->nameField().get_text()), "Door Tag");
  EXPECT_EQ(std::string(dialog->prefixField().get_text()), "D-");
  EXPECT_EQ(std::string(dialog->paddingField().get_text()), "2");
  EXPECT_EQ(dialog->formatChoice().selectedTitle(), "1, 2, 3");
  EXPECT_EQ(dialog->boxChoice().selectedTitle(), "Text box");
  EXPECT_TRUE(dialog->keepBox().get_active());
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(dialog->alert().window(), captures() / "sequence-dialog.png"));
  test::clickWidget(pointer, dialog->alert().button(0));  // Start
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "text"; }, 10)) << "the text tool is armed";
  EXPECT_EQ(NewSequenceDialog::shownOn(*doc), nullptr);
  auto chest = Settings::toolChest();
  ASSERT_EQ(chest.size(), 1u) << "kept in the tool chest";
  EXPECT_EQ(json::str(chest[0], "name"), "Door Tag (D-01\u2026)");

  test::PointerSheet sheet(*doc, pointer);
  ASSERT_TRUE(sheet.calibrate());
  // The tool is not armed again between clicks, so arming it once has to serve all three boxes.
  // They go left to right, which makes the placing order D-01, D-02, D-03.
  for (double x : {150.0, 350.0, 550.0}) sheet.click(x, 450);
  ASSERT_TRUE(test::runUntil([&] { return labels(*doc).size() == 3; }, 20)) << "three boxes placed";
  EXPECT_EQ(labels(*doc), (std::vector<std::string>{"D-01", "D-02", "D-03"}));
  EXPECT_FALSE(doc->editingText()) << "a numbered box is placed with its label, not opened for typing";

  // The Properties form shows the middle box's sequence.
  std::string middle;
  for (const auto& m : doc->markups())
    if (json::str(m, "contents") == "D-02") middle = *json::str(m, "id");
  doc->call("window.quova.setTool('select')");
  doc->call("window.quova.select(" + Doc::json(Json::array({middle})) + ")");
  auto& pane = doc->inspector();
  // Numbers 1 to 3 are taken, so the next is 4, padded to two digits: "04". The pane fills in some
  // time after the selection, hence the wait for all three conditions together.
  ASSERT_TRUE(test::runUntil(
      [&] { return pane.text("comments") == "D-02" && pane.rowShown("seqPrefix") && pane.text("seqNext") == "04"; }, 20))
      << "next " << pane.text("seqNext") << " prefix shown " << pane.rowShown("seqPrefix") << " "
      << Doc::json(pane.devTextValues()) << " list " << test::evaluate(*doc, "window.quova.sequence.list()").value_or(Json()).dump();
  EXPECT_EQ(pane.text("seqPrefix"), "D-");
  EXPECT_EQ(pane.text("seqOn"), "on");
  EXPECT_EQ(pane.text("seqFormat"), "1, 2, 3");
  EXPECT_TRUE(test::capturePng(pane.view(), captures() / "sequence-properties.png"));

  doc->call("window.quova.deleteSelection()");
  Gtk::MessageDialog* question = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (question = shownQuestion("Renumber Door Tag?")) != nullptr; }, 20));
  EXPECT_EQ(std::string(question->property_secondary_text().get_value()),
            "D-02 was deleted, leaving a gap. Renumber the 2 that are left in the order they were placed?");
  auto* renumber = question->get_widget_for_response(0);
  ASSERT_NE(renumber, nullptr);
  test::pump(0.3);
  test::clickWidget(pointer, *renumber);
  // After the delete the labels are "D-01" and "D-03", so this cannot hold until the last box has
  // been relabelled "D-02".
  ASSERT_TRUE(test::runUntil([&] { return labels(*doc) == std::vector<std::string>{"D-01", "D-02"}; }, 20))
      << "renumbered: " << Json(labels(*doc)).dump();

  bool saved = false;
  // Watching starts before save() so that the "saved" message cannot be missed, and the flag stays
  // set whatever messages follow. The callback refers to a local, so the watch is dropped once the
  // wait is over.
  auto watch = doc->messages().watch([&](const std::string& type) { saved = saved || type == "saved"; });
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return saved && !doc->isDirty(); }, 30)) << "the save completes";
  watch.reset();
  // The first window is closed before the file is opened again, so the labels below are read by a
  // new document; the reset also tells TearDown there is nothing left to close here.
  doc->window().destroy();
  doc.reset();
  test::pump(0.2);

  again = opened();
  ASSERT_TRUE(test::runUntil([&] { return labels(*again).size() == 2; }, 30));
  EXPECT_EQ(labels(*again), (std::vector<std::string>{"D-01", "D-02"}));
}

}  // namespace
