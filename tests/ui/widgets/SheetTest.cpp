#include "tests/support/UiTest.hpp"

#include <memory>
#include <vector>

#include "app/foundation/Sheet.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class SheetTest : public uitest::UiTest {};

// A sheet ended by its button or by closing its window is hidden and detached from the window it stood
// on, answers once, and can be released after that window is gone, as owners do on a later turn.
TEST_F(SheetTest, AnEndedSheetIsDetachedAndOutlivesItsWindow) {
  struct Case {
    const char* name;
    bool byClose;
    int answer;
  };
  for (const Case& c : {Case{"ended by a button", false, 1}, Case{"its window closed", true, -1}}) {
    SCOPED_TRACE(c.name);
    auto parent = std::make_unique<Gtk::Window>();
    parent->set_default_size(400, 300);
    parent->present();
    Gtk::Label label("Content");
    auto sheet = std::make_unique<Sheet>(parent.get(), "A sheet", label);
    std::vector<int> answers;
    sheet->onEnd = [&answers](int response) { answers.push_back(response); };
    sheet->begin();
    ASSERT_TRUE(runUntil([&] { return sheet->get_mapped(); }, 10));
    EXPECT_EQ(Sheet::shownBy(*parent), sheet.get());

    if (c.byClose) sheet->close();
    else sheet->end(c.answer);
    pump(0.1);
    EXPECT_EQ(answers, std::vector<int>{c.answer});
    EXPECT_FALSE(sheet->get_visible());
    EXPECT_EQ(sheet->get_transient_for(), nullptr);
    EXPECT_EQ(Sheet::shownBy(*parent), nullptr);
    sheet->end(7);
    EXPECT_EQ(answers, std::vector<int>{c.answer}) << "a sheet answers once";

    parent.reset();
    pump(0.1);
    sheet.reset();
    pump(0.2);
  }
}

// A sheet shown on a window that is hidden or destroyed under it ends as though its own window were
// closed: it answers -1 once, is hidden and detached, and a window shown after it takes the focus.
TEST_F(SheetTest, ASheetEndsWhenTheWindowItStandsOnGoes) {
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "its window destroyed" : "its window hidden");
    auto parent = std::make_unique<Gtk::Window>();
    parent->set_default_size(400, 300);
    parent->present();
    ASSERT_TRUE(runUntil([&] { return parent->is_active(); }, 10));
    Gtk::Label label("Content");
    auto sheet = std::make_unique<Sheet>(parent.get(), "A sheet", label);
    std::vector<int> answers;
    sheet->onEnd = [&answers](int response) { answers.push_back(response); };
    sheet->begin();
    ASSERT_TRUE(runUntil([&] { return sheet->get_mapped() && sheet->is_active(); }, 10));

    if (destroyed) parent.reset();
    else parent->hide();
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_FALSE(sheet->get_visible());
    EXPECT_EQ(sheet->get_transient_for(), nullptr);

    Gtk::Window later;
    later.set_default_size(300, 200);
    later.present();
    EXPECT_TRUE(runUntil([&] { return later.is_active(); }, 10)) << "a later window takes the focus";
    sheet->end(7);
    EXPECT_EQ(answers, std::vector<int>{-1}) << "a sheet answers once";
    later.hide();
    parent.reset();
    sheet.reset();
    pump(0.2);
  }
}

// A sheet never shown, ended before its window is hidden, or put away by its owner hears nothing from
// that window.
TEST_F(SheetTest, OnlyAShownSheetEndsWithItsWindow) {
  auto parent = std::make_unique<Gtk::Window>();
  parent->present();
  ASSERT_TRUE(runUntil([&] { return parent->get_mapped(); }, 10));
  Gtk::Label first("First"), second("Second"), third("Third");
  auto waiting = std::make_unique<Sheet>(parent.get(), "Not shown", first);
  auto answered = std::make_unique<Sheet>(parent.get(), "Answered", second);
  auto putAway = std::make_unique<Sheet>(parent.get(), "Put away", third);
  std::vector<int> heard;
  for (Sheet* s : {waiting.get(), answered.get(), putAway.get()}) s->onEnd = [&heard](int response) { heard.push_back(response); };
  answered->begin();
  putAway->begin();
  ASSERT_TRUE(runUntil([&] { return answered->get_mapped() && putAway->get_mapped(); }, 10));
  answered->end(2);
  putAway->hide();
  parent->hide();
  pump(0.1);
  EXPECT_EQ(heard, std::vector<int>{2});
  answered.reset();
  waiting.reset();
  putAway.reset();
  parent.reset();
  pump(0.1);
}

}  // namespace
}  // namespace quova
