// Edits made in the Properties pane of a real document window with real keys: the subject, the
// comments, the line width, a custom column and the depth of a volume measurement reach the engine,
// survive a save, and read back from the engine's model of the reopened file. Escape restores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

bool focused(Doc& doc, Gtk::Widget& widget) {
  auto* focus = doc.window().get_focus();
  return focus && (focus == &widget || focus->is_ancestor(widget));
}

// Types the text with the keyboard, holding Shift for capitals and the shifted signs.
void type(uitest::XInput& input, const std::string& text) {
  for (char c : text) {
    const guint key = gdk_unicode_to_keyval(static_cast<unsigned char>(c));
    const bool shifted = std::isupper(static_cast<unsigned char>(c)) || std::string("$!@#%&*()_+:\"<>?").find(c) != std::string::npos;
    input.tap(key, shifted ? GDK_KEY_Shift_L : 0);
  }
}

class InspectorEditsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::initGtk();
    file = folder / "columns.pdf";
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-columns-sheet.mjs' '" + file.string() + "'"));
  }
  void TearDown() override {
    for (auto* d : {&doc, &again})
      if (*d) (*d)->window().destroy();
    doc.reset();
    again.reset();
    test::pump(0.1);
  }
  std::shared_ptr<Doc> opened() {
    auto d = test::openWindow(file, 1400, 1000);
    EXPECT_TRUE(test::drawingRead(*d));
    return d;
  }
  // Puts the keyboard in the control, selects its text and types over it.
  void retype(Gtk::Widget& control, const std::string& text) {
    control.grab_focus();
    ASSERT_TRUE(test::runUntil([&] { return focused(*doc, control); }, 5)) << "the field has the keyboard";
    if (auto* editable = dynamic_cast<Gtk::Editable*>(&control)) editable->select_region(0, -1);
    if (auto* view = dynamic_cast<Gtk::TextView*>(&control)) {
      auto buffer = view->get_buffer();
      buffer->select_range(buffer->begin(), buffer->end());
    }
    type(input(), text);
  }
  uitest::XInput& input() { return uitest::XInput::get(); }
  Gtk::Widget& column(const std::string& key) {
    for (const auto& [k, control] : doc->inspector().columnControls())
      if (k == key) return *control;
    ADD_FAILURE() << "no row for the column " << key;
    return *doc->inspector().control("subject");
  }

  test::TempFolder folder{"quova-inspector-edits"};
  fs::path file;
  std::shared_ptr<Doc> doc, again;
};

TEST_F(InspectorEditsWindow, EditsThroughTheFormAreSavedAndReadBackFromTheReopenedFile) {
  ASSERT_TRUE(input().available()) << "the X server's test extension is needed";
  doc = opened();
  doc->call("window.quova.setScale(0, { name: '1/4\" = 1\\'-0\"', kind: 'architectural', paperValue: 0.25, "
            "paperUnit: 'in', worldValue: 1, worldUnit: 'ft', precision: 16, display: 'ftin' })");
  doc->call("window.quova.applyEdits(" +
            Doc::json(Json::array({{{"op", "put"},
                                    {"markup",
                                     {{"id", "volume-1"}, {"type", "measureVolume"}, {"page", 0},
                                      {"geometry", {{"points", {{100, 100}, {280, 100}, {280, 280}, {100, 280}}}}}}}}})) +
            ")");
  ASSERT_TRUE(test::runUntil([&] { return test::markupWithId(*doc, "volume-1"); }, 20));
  doc->call("window.quova.select(['volume-1'])");
  auto& pane = doc->inspector();
  ASSERT_TRUE(test::runUntil([&] { return pane.title() == "Volume"; }, 20)) << pane.title();
  ASSERT_EQ(pane.columnControls().size(), 3u) << "one row per custom column";
  EXPECT_EQ(pane.text("subject"), "Volume");

  // Escape puts the shown value back and sends nothing.
  auto& subject = *pane.control("subject");
  retype(subject, "Slab");
  input().tap(GDK_KEY_Escape);
  EXPECT_EQ(pane.text("subject"), "Volume");
  test::pump(0.3);
  EXPECT_EQ(json::str(*test::markupWithId(*doc, "volume-1"), "subject"), "Volume");

  // Return commits the subject; Tab commits the width ("pt" is allowed there).
  retype(subject, "Slab A");
  input().tap(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return json::str(*test::markupWithId(*doc, "volume-1"), "subject") == "Slab A"; }, 20));
  retype(*pane.control("width"), "2 pt");
  input().tap(GDK_KEY_Tab);
  ASSERT_TRUE(test::runUntil(
      [&] { return json::num(test::markupWithId(*doc, "volume-1")->value("style", Json::object()), "width") == 2.0; }, 20))
      << "width field \"" << pane.text("width") << "\", focus still there: " << focused(*doc, *pane.control("width"))
      << ", style " << test::markupWithId(*doc, "volume-1")->value("style", Json::object()).dump();

  // The comments commit when the keyboard leaves them.
  retype(*pane.control("comments"), "Pour in one go");
  subject.grab_focus();
  ASSERT_TRUE(test::runUntil([&] { return json::str(*test::markupWithId(*doc, "volume-1"), "contents") == "Pour in one go"; }, 20));

  // A number column takes dollars with grouping and stores the plain number; letters beep and restore.
  // (The column rows are made again whenever the form shows the selection.)
  test::pump(0.3);
  auto& cost = column("cost");
  retype(cost, "12abc");
  input().tap(GDK_KEY_Return);
  EXPECT_EQ(std::string(dynamic_cast<Gtk::Editable&>(cost).get_text()), "");
  retype(cost, "$1,200");
  input().tap(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil(
      [&] { return json::str(test::markupWithId(*doc, "volume-1")->value("columns", Json::object()), "cost") == "1200"; }, 20));

  // The depth: the volume's own, and the default of new volumes.
  retype(*pane.control("depth"), "2.5");
  input().tap(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil(
      [&] { return json::num(test::markupWithId(*doc, "volume-1")->value("measure", Json::object()), "depth") == 2.5; }, 20));
  EXPECT_EQ(json::str(*test::markupWithId(*doc, "volume-1"), "measureText"), "250.00 cu ft") << "10 ft × 10 ft × 2.5 ft";
  EXPECT_EQ(Settings::volumeDepth(), 2.5);
  EXPECT_EQ(pane.text("depth"), "2.5");

  ASSERT_TRUE(doc->isDirty());
  bool saved = false;
  auto watch = doc->messages().watch([&](const std::string& type) { saved = saved || type == "saved"; });
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return saved && !doc->isDirty(); }, 30)) << "the save completes";
  watch.reset();

  doc->window().destroy();
  doc.reset();
  test::pump(0.2);
  again = Doc::create(1400, 1000);
  again->window().present();
  again->open(file);
  ASSERT_TRUE(test::runUntil([&] { return again->mirror().modelRev().has_value() && test::markupWithId(*again, "volume-1"); }, 60));
  const Json back = *test::markupWithId(*again, "volume-1");
  EXPECT_EQ(json::str(back, "subject"), "Slab A");
  EXPECT_EQ(json::str(back, "contents"), "Pour in one go");
  EXPECT_EQ(json::num(back.value("style", Json::object()), "width"), 2.0);
  EXPECT_EQ(json::str(back.value("columns", Json::object()), "cost"), "1200");
  EXPECT_EQ(json::num(back.value("measure", Json::object()), "depth"), 2.5);
  EXPECT_EQ(json::str(back.value("measure", Json::object()), "depthUnit"), "ft");
  EXPECT_EQ(json::str(back, "measureText"), "250.00 cu ft");
}

}  // namespace
