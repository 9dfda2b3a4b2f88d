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

}  // namespace
}  // namespace quova
