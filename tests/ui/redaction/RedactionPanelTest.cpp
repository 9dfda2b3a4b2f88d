// The redaction rows of the Properties pane on their own: which colour a mark's fill shows, that filling
// the controls sends nothing, what choosing a colour and ending an edit of the overlay text send, and
// that a read-only selection disables both controls.
#include <gtest/gtest.h>

#include "app/commands/PopUpChoice.hpp"
#include "app/redaction/RedactionPanel.hpp"
#include "core/foundation/Theme.hpp"
#include "core/redaction/Redaction.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

// Drives a RedactionPanel directly, with a recorder as its send callback: each Json change the
// panel sends lands in `sent`, which the tests compare with the expected payload. SetUp puts the
// views of the panel's rows into one box in a shown window, so the controls are live widgets. A
// test calls show() with a mark's style, and may then act on the colour choice or the text entry
// before reading `sent`.
class RedactionPanelTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    panel = std::make_unique<RedactionPanel>([this](const Json& change) { sent.push_back(change); });
    for (const auto& row : panel->rows()) box.append(*row.view);
    window = uitest::showWindow(box, 320, 160);
  }
  void TearDown() override {
    // The window goes while the box and panel it shows still exist; the short pump then lets the
    // main loop handle what closing it left pending.
    window.reset();
    uitest::pump(0.05);
  }
  // A title that isn't offered gives items().size(), one past the last index, so a caller can test
  // for a missing colour with a less-than check.
  std::size_t indexOf(const std::string& title) {
    const auto& items = panel->colour().items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].title == title) return i;
    return items.size();
  }

  Gtk::Box box{Gtk::Orientation::VERTICAL};
  std::unique_ptr<RedactionPanel> panel;
  std::unique_ptr<Gtk::Window> window;
  std::vector<Json> sent;
};

TEST_F(RedactionPanelTest, RowsOfferTheRedactionColoursWithSwatches) {
  std::vector<std::string> keys;
  for (const auto& row : panel->rows()) keys.push_back(row.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"redaction", "redactionColour", "redactionNote"}));
  const auto& items = panel->colour().items();
  ASSERT_EQ(items.size(), Redaction::colours().size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].title, Redaction::colours()[i].name);
    ASSERT_TRUE(items[i].picture) << items[i].title;
    EXPECT_EQ(items[i].picture->get_intrinsic_width(), 12);
    EXPECT_EQ(items[i].picture->get_intrinsic_height(), 12);
  }
  EXPECT_EQ(std::string(panel->text().get_placeholder_text()), "Overlay text, e.g. REDACTED");
}

TEST_F(RedactionPanelTest, ShowingAMarkSelectsItsColourAndSendsNothing) {
  ASSERT_LT(indexOf("Magenta"), panel->colour().items().size()) << "the built-in hot colours hold Magenta";
  const struct {
    Json style;
    const char* colour;
    const char* text;
  } cases[] = {
      {Json{{"fill", "#e5007d"}, {"overlayText", "PRIVATE"}}, "Magenta", "PRIVATE"},
      {Json::object(), "Black", ""},
      {Json{{"fill", "#123456"}}, "Black", ""},
      {Json{{"fill", "#FFD426"}, {"overlayText", "X"}}, "Yellow", "X"},
  };
  // One panel serves all the cases, so each must also replace what the last one left: the empty
  // style clears PRIVATE and moves Magenta back to Black. A fill that matches no offered colour,
  // #123456, shows Black as well.
  for (const auto& c : cases) {
    panel->show(c.style, false);
    EXPECT_EQ(panel->colour().selectedTitle(), c.colour) << c.style.dump();
    EXPECT_EQ(panel->text().get_text(), c.text) << c.style.dump();
    EXPECT_TRUE(panel->text().get_sensitive());
    EXPECT_TRUE(panel->colour().get_sensitive());
  }
  EXPECT_TRUE(sent.empty()) << sent.size();

  panel->show(Json{{"fill", "#FFD426"}}, true);
  EXPECT_EQ(panel->colour().selectedTitle(), "Yellow");
  EXPECT_FALSE(panel->text().get_sensitive());
  EXPECT_FALSE(panel->colour().get_sensitive());
}

TEST_F(RedactionPanelTest, AChosenColourSendsItsFillWithAReadableTextColour) {
  panel->show(Json::object(), false);
  // The empty style leaves Black selected, so with Yellow first both choices change the selection.
  // Yellow pairs with dark text, Black with white.
  const std::pair<const char*, Json> cases[] = {
      {"Yellow", Json{{"fill", "#FFD426"}, {"color", "#16181D"}}},
      {"Black", Json{{"fill", "#000000"}, {"color", "#FFFFFF"}}},
  };
  for (const auto& [title, want] : cases) {
    sent.clear();
    ASSERT_TRUE(panel->colour().choose(indexOf(title))) << title;
    ASSERT_EQ(sent.size(), 1u) << title;
    EXPECT_EQ(sent[0], want) << title;
  }
}

TEST_F(RedactionPanelTest, EndingAnEditSendsTheOverlayTextOnlyWhenItChanged) {
  panel->show(Json{{"overlayText", "OLD"}}, false);
  panel->text().set_text("OLD");
  // Emitting "activate" stands in for pressing Enter in the entry.
  g_signal_emit_by_name(panel->text().gobj(), "activate");
  EXPECT_TRUE(sent.empty()) << "an unchanged text sends nothing";
  panel->text().set_text("");
  g_signal_emit_by_name(panel->text().gobj(), "activate");
  // OLD became empty, so one change goes out, carrying an empty string rather than leaving the key
  // out.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Json{{"overlayText", ""}})) << "an emptied field means no overlay text";
}

}  // namespace
}  // namespace quova
