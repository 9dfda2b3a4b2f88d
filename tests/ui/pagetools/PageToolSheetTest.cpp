// The page tools' dialog frame and its parts: the control that takes the keyboard first, the one
// dialog of the application, the "Apply to" pop-up, and the engine's papers and frames.
#include <gtest/gtest.h>

#include "app/commands/PopUpChoice.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/pagetools/SplitSheet.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Fixture for tests with more than one drawing open: each open() makes a file of the given name,
// where PlansWindow has the single Plans.pdf, and it neither builds the menus nor waits for focus.
class PageToolSheetWindow : public test::ShellTest {
 protected:
  std::shared_ptr<Doc> open(const std::string& name, int sheets) {
    const fs::path file = folder.path() / name;
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' " + std::to_string(sheets) + " '" +
                                    file.string() + "' >/dev/null"));
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    // A failed wait is recorded but the document is still returned, since ASSERT can't be used in
    // a function that returns a value.
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == sheets && doc->isReady(); }, 60));
    return doc;
  }
  test::TempFolder folder{"quova-pagetools"};
};

TEST(PageToolSheetFirstControl, TheFirstVisibleEditableFieldElseThePopUpOrCheckButton) {
  test::startGtk();
  struct Form {
    Gtk::Box box{Gtk::Orientation::VERTICAL};
    Gtk::Box hiddenGroup{Gtk::Orientation::VERTICAL};
    Gtk::Entry hidden, readOnly, disabled, shown;
    Gtk::Button push{"Choose\u2026"};
    Gtk::CheckButton check{"Markups"};
    PopUpChoice popup{{{"One", "1"}}};
    // The entry hidden is itself visible and only its group is not, so passing it over depends on
    // its parent's state. The entry shown is appended last, so finding it proves that a field wins
    // over a pop-up and a check button placed before it.
    Form() {
      hiddenGroup.append(hidden);
      hiddenGroup.set_visible(false);
      readOnly.set_editable(false);
      disabled.set_sensitive(false);
      for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&push, &hiddenGroup, &readOnly, &disabled, &popup, &check, &shown})
        box.append(*w);
    }
  };
  Form form;
  EXPECT_EQ(PageToolSheet::firstControl(form.box), &form.shown) << "hidden, read-only and disabled fields are passed over";
  // Each step from here takes away the answer before it, so their order matters; at the end the
  // push button is still visible and enabled, yet the answer is null.
  form.shown.set_visible(false);
  EXPECT_EQ(PageToolSheet::firstControl(form.box), &form.popup) << "without a field: the first pop-up, never a push button";
  form.popup.set_sensitive(false);
  EXPECT_EQ(PageToolSheet::firstControl(form.box), &form.check);
  form.check.set_visible(false);
  EXPECT_EQ(PageToolSheet::firstControl(form.box), nullptr);
}

TEST_F(PageToolSheetWindow, OneDialogInTheApplicationAndTheEngineGivesPapersAndFrames) {
  auto first = open("One.pdf", 3);
  auto second = open("Two.pdf", 2);
  auto a = SplitSheet::make(*first);
  a->show();
  ASSERT_TRUE(test::runUntil([&] { return a->window().get_visible(); }, 5));
  EXPECT_EQ(PageToolSheet::current(), a.get());
  // In GTK 4 an entry hands the focus to a text widget inside it, so a descendant of the field
  // counts as well.
  auto* focus = a->window().get_focus();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus == &a->base() || focus->is_ancestor(a->base())) << "the keyboard starts in the first visible field";
  auto b = SplitSheet::make(*second);
  b->show();
  EXPECT_EQ(PageToolSheet::current(), b.get()) << "showing a dialog on another window closes the first";
  EXPECT_FALSE(a->window().get_visible());
  EXPECT_EQ(&*b->window().get_transient_for(), &second->window());
  b->close();
  EXPECT_EQ(PageToolSheet::current(), nullptr);

  std::optional<std::vector<PageTools::Frame>> frames;
  PageToolsActions::prepare(*first, [&](Doc&, std::vector<PageTools::Frame> got) { frames = std::move(got); });
  ASSERT_TRUE(test::runUntil([&] { return frames.has_value(); }, 20));
  // One.pdf has three sheets and Two.pdf two, so three frames show that prepare answered for the
  // document it was given, not the one whose dialog was shown last.
  ASSERT_EQ(frames->size(), 3u);
  EXPECT_GT((*frames)[0].w, 0);
  const auto& papers = PageToolsActions::papers();
  EXPECT_TRUE(std::any_of(papers.begin(), papers.end(), [](const PageTools::Paper& p) { return p.key == "archD"; }));
}

TEST(PageToolSheetScope, ThePopUpShowsTheScopeWithItsUnavailableItemDisabled) {
  test::startGtk();
  const Json pages = Json::parse(R"([{"label":"A1"},{"label":"A2"},{"label":"A3"}])");
  // Sheets count from 0: the current index 1 is the label A2 in "This sheet (A2)", and the count 3
  // gives "All sheets (3)".
  auto scope = PageTools::sheetScope({&pages, 3, 1, {1}, true, false, "all"});
  auto* popup = PageToolsActions::scopeChoice(scope);
  Gtk::Box holder;
  holder.append(*popup);
  EXPECT_EQ(popup->selectedTitle(), "All sheets (3)");
  EXPECT_FALSE(popup->isItemEnabled(1));
  EXPECT_FALSE(popup->choose(1)) << "the selected-sheets item can't be chosen without a selection";
  EXPECT_TRUE(popup->choose(0));
  EXPECT_EQ(popup->selectedTitle(), "This sheet (A2)");
}

}  // namespace
