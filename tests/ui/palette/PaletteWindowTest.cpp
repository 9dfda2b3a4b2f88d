// The command palette in the application, driven by real key events: Ctrl+K opens it over the drawing,
// typing filters, Return runs the entry selected first and gives the drawing the keyboard back, Escape
// closes it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/palette/CommandPalette.hpp"
#include "core/foundation/Settings.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/XTest.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace quova::test {
namespace {

class PaletteWindow : public ShellTest {
 protected:
  std::shared_ptr<Doc> openSet() {
    start({(std::filesystem::path(QUOVA_SOURCE_DIR) / "tests" / "fixtures" / "palette-set.pdf").string()});
    delegate->launch();
    if (delegate->docs().size() != 1) return nullptr;
    auto doc = delegate->docs()[0];
    if (!runUntil([&] { return doc->isReady() && doc->pageCount() == 2 && doc->pages().size() == 2; }, 60)) return nullptr;
    doc->window().present();
    if (!runUntil([&] { return doc->window().is_active(); }, 10)) return nullptr;
    pump(0.3);
    return doc;
  }
  void press(std::initializer_list<unsigned long> keys) {
    XTest::get().chord(keys);
    XTest::get().sync();
    pump(0.05);
  }
  void type(const std::string& text) {
    for (char c : text) {
      if (c == '>') press({GDK_KEY_Shift_L, GDK_KEY_period});
      else press({static_cast<unsigned long>(c)});
    }
  }
  // Whether the keyboard focus is inside the drawing's web view.
  static bool drawingHasFocus(Doc& doc) {
    Gtk::Widget* focus = doc.window().get_focus();
    GtkWidget* web = GTK_WIDGET(doc.web());
    for (Gtk::Widget* w = focus; w; w = w->get_parent())
      if (w->gobj() == web) return true;
    return false;
  }
};

TEST_F(PaletteWindow, CtrlKTypedLettersAndReturnRunTheCommandAndTheSheet) {
  ASSERT_TRUE(XTest::get().usable()) << "the X server's test extension is needed";
  auto doc = openSet();
  ASSERT_TRUE(doc);

  // Ctrl+K, "zoomin": Zoom In is selected first; Return zooms the drawing in.
  press({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(runUntil([&] { return palette->fieldFocused(); }, 5));
  type("zoomin");
  ASSERT_TRUE(runUntil([&] { return palette->field().get_text() == "zoomin"; }, 5));
  ASSERT_NE(palette->selectedEntry(), nullptr);
  EXPECT_EQ(palette->selectedEntry()->title, "Zoom In");
  EXPECT_EQ(palette->selectedEntry()->id, "menu:zoomIn::");
  const double before = doc->zoom();
  press({GDK_KEY_Return});
  EXPECT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
  EXPECT_TRUE(runUntil([&] { return doc->zoom() > before * 1.05; }, 20)) << before << " → " << doc->zoom();
  EXPECT_TRUE(runUntil([&] { return drawingHasFocus(*doc); }, 5));
  // A menu command run from the palette is the most recent entry; a sheet is never recorded.
  EXPECT_EQ(PaletteCatalog::recents(Settings::store()).front(), "menu:zoomIn::");

  // On the second sheet, ">a1" lists the sheet A-101 alone; Return goes there.
  doc->call("window.quova.goTo(1)");
  ASSERT_TRUE(runUntil([&] { return doc->pageIndex() == 1; }, 20));
  pump(0.3);
  press({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(runUntil([&] { return palette->fieldFocused(); }, 5));
  type(">a1");
  ASSERT_TRUE(runUntil([&] { return palette->field().get_text() == ">a1"; }, 5));
  EXPECT_EQ(palette->result().scopeName, std::optional<std::string>("SHEETS"));
  EXPECT_EQ(palette->result().total, 1);
  ASSERT_NE(palette->selectedEntry(), nullptr);
  EXPECT_EQ(palette->selectedEntry()->title, "A-101");
  EXPECT_EQ(palette->countText(), "1 result");
  press({GDK_KEY_Return});
  EXPECT_TRUE(runUntil([&] { return doc->pageIndex() == 0; }, 20));
  EXPECT_EQ(PaletteCatalog::recents(Settings::store()).front(), "menu:zoomIn::");
}

TEST_F(PaletteWindow, EscapeClosesAndLeavesTheFocusInTheDrawing) {
  ASSERT_TRUE(XTest::get().usable()) << "the X server's test extension is needed";
  auto doc = openSet();
  ASSERT_TRUE(doc);
  press({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(runUntil([&] { return palette->fieldFocused(); }, 5));
  // Nothing matches: no rows, "No matches" in a 44-point list.
  type("qqzzx");
  ASSERT_TRUE(runUntil([&] { return palette->field().get_text() == "qqzzx"; }, 5));
  EXPECT_TRUE(palette->result().rows.empty());
  EXPECT_EQ(palette->listHeight(), CommandPalette::emptyListHeight);
  EXPECT_EQ(palette->countText(), "0 results");
  press({GDK_KEY_Escape});
  EXPECT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
  EXPECT_TRUE(runUntil([&] { return drawingHasFocus(*doc); }, 5));
}

TEST_F(PaletteWindow, AClickOutsideTheCardClosesIt) {
  Input pointer;
  ASSERT_TRUE(pointer.usable()) << "the X server's test extension is needed";
  auto doc = openSet();
  ASSERT_TRUE(doc);
  CommandPalette::toggle(*doc);
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(runUntil([&] { return palette->get_height() > 200; }, 5));
  // A click inside the card keeps it; one below it, over the drawing, closes it.
  clickAt(pointer, palette->field(), 5, 5);
  EXPECT_EQ(CommandPalette::shown(*doc), palette);
  clickAt(pointer, *palette, 12, palette->get_height() - 12);
  EXPECT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
  EXPECT_TRUE(runUntil([&] { return drawingHasFocus(*doc); }, 5));
}

TEST_F(PaletteWindow, ArrowsAndPageKeysMoveOverEntriesOnly) {
  auto doc = openSet();
  ASSERT_TRUE(doc);
  CommandPalette::toggle(*doc);
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_NE(palette, nullptr);
  // The empty field lists every group; the list is at most 380 high.
  EXPECT_EQ(palette->listHeight(), CommandPalette::maxListHeight);
  const auto& rows = palette->result().rows;
  ASSERT_TRUE(palette->selected());
  EXPECT_FALSE(rows[*palette->selected()].header);
  const size_t first = *palette->selected();
  palette->move(-1);  // clamped at the first entry
  EXPECT_EQ(palette->selected(), first);
  palette->move(8);
  size_t entries = 0;
  for (size_t i = first; i <= *palette->selected(); ++i) entries += !rows[i].header;
  EXPECT_EQ(entries, 9u);
  palette->move(100000);  // Page Down is clamped at the last entry
  EXPECT_EQ(*palette->selected(), rows.size() - 1);
  EXPECT_EQ(CommandPalette::cardTop(300), 56);
  EXPECT_EQ(CommandPalette::cardTop(1200), 140);
  EXPECT_EQ(CommandPalette::cardTop(800), 112);
  palette->close(true);
  EXPECT_EQ(CommandPalette::shown(*doc), nullptr);
  // Toggling while the last one fades out opens a new palette.
  CommandPalette::toggle(*doc);
  EXPECT_NE(CommandPalette::shown(*doc), nullptr);
  EXPECT_NE(CommandPalette::shown(*doc), palette);
  CommandPalette::toggle(*doc);
  EXPECT_EQ(CommandPalette::shown(*doc), nullptr);
}

TEST_F(PaletteWindow, ADisabledEntryStaysOpenAndTabOutCloses) {
  ASSERT_TRUE(XTest::get().usable()) << "the X server's test extension is needed";
  auto doc = openSet();
  ASSERT_TRUE(doc);
  press({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(runUntil([&] { return palette->fieldFocused(); }, 5));
  // Stop Comparing cannot act while nothing is compared: it is listed, and running it keeps the palette.
  palette->setQuery("stop comparing");
  ASSERT_NE(palette->selectedEntry(), nullptr);
  EXPECT_EQ(palette->selectedEntry()->id, "menu:compareStop::");
  EXPECT_FALSE(palette->selectedEntry()->enabled);
  palette->runSelected();
  pump(0.3);
  EXPECT_EQ(CommandPalette::shown(*doc), palette);
  // Tab takes the focus out of the field: the palette closes.
  press({GDK_KEY_Tab});
  EXPECT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
}

// A saved signature of the tool chest, found by its name and run with Return, arms the picture tool with
// it; the drawing has the keyboard for the click that places it.
TEST_F(PaletteWindow, ReturnOnASavedSignatureArmsIt) {
  ASSERT_TRUE(XTest::get().usable()) << "the X server's test extension is needed";
  // A signature saved as the signature sheet saves one: a small picture of ink, written as PNG.
  auto ink = Gdk::Pixbuf::create(Gdk::Colorspace::RGB, true, 8, 12, 4);
  ink->fill(0x1A2B6BFF);
  gchar* bytes = nullptr;
  gsize size = 0;
  ink->save_to_buffer(bytes, size, "png");
  const std::string png(bytes, size);
  g_free(bytes);
  const auto saved = Settings::toolChest();
  Settings::setToolChest({});
  Signatures::save({Signatures::entry("Robin Quill", png, 3.0, "drawn", false, "#1A2B6B")});
  auto doc = openSet();
  ASSERT_TRUE(doc);
  press({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(runUntil([&] { return palette->fieldFocused(); }, 5));
  type("robin");
  ASSERT_TRUE(runUntil([&] { return palette->field().get_text() == "robin"; }, 5));
  ASSERT_NE(palette->selectedEntry(), nullptr);
  EXPECT_EQ(palette->selectedEntry()->title, "Robin Quill");
  press({GDK_KEY_Return});
  EXPECT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
  EXPECT_TRUE(runUntil([&] { return doc->tool() == "snapshot"; }, 20)) << doc->tool();
  EXPECT_TRUE(runUntil([&] { return drawingHasFocus(*doc); }, 5));
  Settings::setToolChest(saved);
}

// A placed group kept in the tool chest: Return on its row arms the place tool with it, and a click on
// the sheet puts the group's markups down there, together.
TEST_F(PaletteWindow, ReturnOnAPlacedGroupArmsItAndAClickOnTheSheetPlacesItsMarkups) {
  Input pointer;
  ASSERT_TRUE(pointer.usable()) << "the X server's test extension is needed";
  const auto saved = Settings::toolChest();
  const Json door = {{"name", "Door Tag"},
                     {"type", "place"},
                     {"style", Json::object()},
                     {"preset",
                      {{"parts",
                        {{{"type", "rect"}, {"geometry", {{"rect", {0, 0, 60, 30}}}},
                          {"style", {{"stroke", "#00A000"}, {"width", 2}}}, {"contents", "D1"}},
                         {{"type", "line"}, {"geometry", {{"points", {{0, -10}, {60, -10}}}}},
                          {"style", {{"stroke", "#00A000"}, {"width", 1}}}}}}}}};
  Settings::setToolChest({door});
  auto doc = openSet();
  ASSERT_TRUE(doc);
  const std::size_t before = doc->markups().size();
  press({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(runUntil([&] { return palette->fieldFocused(); }, 5));
  type("door tag");
  ASSERT_TRUE(runUntil([&] { return palette->field().get_text() == "door tag"; }, 5));
  ASSERT_NE(palette->selectedEntry(), nullptr);
  EXPECT_EQ(palette->selectedEntry()->title, "Door Tag");
  press({GDK_KEY_Return});
  EXPECT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
  ASSERT_TRUE(runUntil([&] { return doc->tool() == "place"; }, 20)) << doc->tool();

  PointerSheet sheet(*doc, pointer);
  ASSERT_TRUE(sheet.calibrate());
  sheet.click(300, 300);
  ASSERT_TRUE(runUntil([&] { return doc->markups().size() == before + 2; }, 20)) << doc->markups().size();
  const Json& box = doc->markups()[before];
  const Json& line = doc->markups()[before + 1];
  EXPECT_EQ(json::str(box, "type"), "rect");
  EXPECT_EQ(json::str(line, "type"), "line");
  EXPECT_EQ(json::str(box, "contents"), "D1");
  EXPECT_EQ(json::str(box, "group"), json::str(line, "group"));
  EXPECT_TRUE(json::str(box, "group").has_value());
  // The group's middle lands on the click, within the pointer's pixels.
  const auto geometry = json::parse(json::str(box, "geometryText").value_or("{}"));
  ASSERT_TRUE(geometry && geometry->contains("rect")) << box.dump();
  const auto& rect = (*geometry)["rect"];
  EXPECT_NEAR((rect[0].get<double>() + rect[2].get<double>()) / 2, 300, 2);
  EXPECT_NEAR(rect[3].get<double>() - rect[1].get<double>(), 30, 1e-6);
  // Both parts are drawn on the stage.
  const std::string drawn = "JSON.stringify({ n: document.querySelectorAll('g.markup[data-id=\"" + json::str(box, "id").value_or("") +
                            "\"] path, g.markup[data-id=\"" + json::str(line, "id").value_or("") +
                            "\"] path').length })";
  auto paths = [&] {
    const auto answer = evaluate(*doc, drawn);
    return answer && answer->is_object() ? json::integer(*answer, "n").value_or(0) : 0;
  };
  EXPECT_TRUE(runUntil([&] { return paths() >= 2; }, 10)) << paths();
  pump(0.5);
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  EXPECT_TRUE(capturePng(doc->window(), captures / "palette-placed-group.png"));
  Settings::setToolChest(saved);
}

// Whether a widget within `root` has this tip.
bool paletteHasTip(Gtk::Widget& root, const std::string& tip) {
  if (std::string(root.get_tooltip_text()) == tip) return true;
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
    if (paletteHasTip(*child, tip)) return true;
  return false;
}

// A project tool shared with a kind of markup this drawing has no tool for is listed, disabled, with the
// reason as the row's tip; Return on it keeps the palette open and arms nothing.
TEST_F(PaletteWindow, AProjectToolOfAKindTheDrawingCannotArmIsListedDisabledWithTheReason) {
  ASSERT_TRUE(XTest::get().usable()) << "the X server's test extension is needed";
  g_setenv("QUOVA_PALETTE_PROJECT_TOOLS", R"([{"name": "Laser Scan", "type": "laserScan"}])", TRUE);
  struct Unset {
    ~Unset() { g_unsetenv("QUOVA_PALETTE_PROJECT_TOOLS"); }
  } unset;
  auto doc = openSet();
  ASSERT_TRUE(doc);
  press({GDK_KEY_Control_L, GDK_KEY_k});
  ASSERT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) != nullptr; }, 10));
  auto* palette = CommandPalette::shown(*doc);
  ASSERT_TRUE(runUntil([&] { return palette->fieldFocused(); }, 5));
  type("laser");
  ASSERT_TRUE(runUntil([&] { return palette->field().get_text() == "laser"; }, 5));
  ASSERT_NE(palette->selectedEntry(), nullptr);
  EXPECT_EQ(palette->selectedEntry()->id, "project:Laser Scan");
  EXPECT_FALSE(palette->selectedEntry()->enabled);
  const std::string reason = "The drawing has no \u201ClaserScan\u201D tool to draw this with.";
  EXPECT_EQ(palette->selectedEntry()->reason, reason);
  auto* card = dynamic_cast<Gtk::Widget*>(palette->field().get_root());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(paletteHasTip(*card, reason)) << "the row's tip gives the reason";
  const std::string tool = doc->tool();
  press({GDK_KEY_Return});
  pump(0.5);
  EXPECT_EQ(CommandPalette::shown(*doc), palette) << "the palette stays open";
  EXPECT_EQ(doc->tool(), tool);
  press({GDK_KEY_Escape});
  EXPECT_TRUE(runUntil([&] { return CommandPalette::shown(*doc) == nullptr; }, 5));
}

}  // namespace
}  // namespace quova::test
