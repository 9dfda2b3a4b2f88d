// Picking matching points in a real document window with the engine: Overlay Pages on two sheets,
// "Pick Points" chosen, two points clicked on each sheet's picture through the X server, one dragged, a
// third placed and Alt-clicked away, Return pressed, and the next preview asked for with the points; the
// hints and "Use Points" as markers come and go; Cancel, Escape and the close button each answering once
// with nothing; a sheet that cannot be drawn; and zooming about the visible centre.
#include <gtest/gtest.h>
#include <glib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/PopUpChoice.hpp"
#include "app/compare/OverlayPointsPane.hpp"
#include "app/compare/OverlayPointsWindow.hpp"
#include "app/compare/OverlaySheet.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/compare/OverlayPages.hpp"
#include "core/compare/OverlayPoints.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/navigation/SheetsWindow.hpp"

namespace quova::test {
namespace {

using PickPoint = OverlayPoints::Point;

// The private display's window manager takes Alt with the left button to move windows, as many do:
// there it is given up, so that an Alt-click reaches the window. Only under the tests' own display.
void overlayPointsFreeAltClick() {
  const char* work = std::getenv("QUOVA_TEST_WORK");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (!work || !config || std::string(config).rfind(work, 0) != 0) return;
  std::ifstream in("/etc/xdg/openbox/rc.xml");
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  const std::string rc = std::regex_replace(text.str(), std::regex(R"(<mousebind button="A-Left"[\s\S]*?</mousebind>)"), "");
  std::filesystem::create_directories(std::filesystem::path(config) / "openbox");
  std::ofstream(std::filesystem::path(config) / "openbox" / "rc.xml") << rc;
  if (std::system("openbox --reconfigure >/dev/null 2>&1") == 0) pump(0.5);
}

class OverlayPointsWindow : public SheetsWindow {
 protected:
  void SetUp() override {
    openSheets(3, "overlay-points.pdf", [&] { return doc->pageCount() == 3 && doc->pages().size() == 3; });
  }
  void TearDown() override {
    if (auto* picker = OverlayPickWindow::current()) picker->cancel();
    if (auto* sheet = OverlaySheet::current()) sheet->close();
    pump(0.1);
    SheetsWindow::TearDown();
  }
  // The picker shown with every pane's picture fitted into its laid-out view.
  OverlayPickWindow* loadedPicker() {
    OverlayPickWindow* picker = nullptr;
    EXPECT_TRUE(runUntil([&] { return (picker = OverlayPickWindow::current()) != nullptr; }, 10)) << "the picker";
    if (!picker) return nullptr;
    EXPECT_TRUE(runUntil([&] {
      if (!picker->loaded() || !picker->window().is_active()) return false;
      for (std::size_t i = 0; i < picker->paneCount(); ++i)
        if (picker->pane(i).canvas().get_width() < 100 || picker->pane(i).canvas().magnification() >= 1) return false;
      return true;
    }, 60)) << "the pictures";
    pump(0.3);
    return picker;
  }
  // Screen point of a picture point on a pane's canvas.
  static std::pair<double, double> onCanvas(OverlayPickPane& pane, PickPoint p) {
    const double m = pane.canvas().magnification();
    return {p.first * m, p.second * m};
  }
  // A click at a picture point, pressed again when a loaded machine lost it, until the pane has `want`
  // markers.
  static bool clickUntil(OverlayPickPane& pane, PickPoint p, std::size_t want, guint modifier = 0) {
    auto& input = uitest::XInput::get();
    auto [x, y] = onCanvas(pane, p);
    for (int attempt = 0; attempt < 2; ++attempt) {
      // Clear of a double click with the click before.
      pump(0.45);
      input.click(pane.canvas(), x, y, modifier);
      if (runUntil([&] { return pane.markers().size() == want; }, 8)) return true;
    }
    return false;
  }
  static void capture(Gtk::Widget& widget, const std::string& name) {
    const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
    std::filesystem::create_directories(captures);
    WidgetCapture::savePng(widget, captures / name);
  }
  std::vector<Json> twoSources() const {
    return {Json{{"page", 0}, {"color", "#1F4FD8"}}, Json{{"page", 1}, {"color", "#D8231F"}}};
  }
};

TEST_F(OverlayPointsWindow, PointsClickedDraggedAndAltClickedOnEachSheetLineUpTheNextPreview) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available()) << "the X server's test extension is needed";
  OverlaySheet::show(*doc, OverlayPages::presetSources({0, 1}, 0, 3, std::nullopt, doc->url()));
  OverlaySheet* sheet = nullptr;
  ASSERT_TRUE(runUntil([&] { return (sheet = OverlaySheet::current()) != nullptr; }, 10));
  ASSERT_TRUE(runUntil([&] { return sheet->hasPicture(); }, 60)) << sheet->previewLabel().get_text();
  EXPECT_FALSE(sheet->pickButton().get_visible()) << "hidden while Automatic is chosen";

  // "Pick Points" with no points opens the picker at once.
  ASSERT_TRUE(sheet->alignPopup().choose(2));
  OverlayPickWindow* picker = loadedPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(sheet->pickButton().get_visible());
  EXPECT_EQ(picker->window().get_title(), "Pick Points \u2014 Overlay Pages");
  EXPECT_EQ(picker->window().get_transient_for(), static_cast<Gtk::Window*>(&sheet->window()));
  EXPECT_FALSE(picker->window().get_modal());
  ASSERT_EQ(picker->paneCount(), 2u);
  EXPECT_EQ(std::string(picker->pane(0).nameLabel().get_text()), "1. " + json::str(doc->pages()[0], "label").value_or("Sheet 1"));
  EXPECT_FALSE(picker->useButton().get_sensitive());
  EXPECT_EQ(std::string(picker->hint().get_text()), OverlayPoints::hint({0, 0}));

  // Two points on each sheet, far apart, in picture coordinates.
  auto& left = picker->pane(0);
  auto& right = picker->pane(1);
  const double w = left.canvas().pictureWidth(), h = left.canvas().pictureHeight();
  const std::vector<PickPoint> spots{{0.2 * w, 0.25 * h}, {0.8 * w, 0.7 * h}};
  ASSERT_TRUE(clickUntil(left, spots[0], 1));
  EXPECT_EQ(std::string(picker->hint().get_text()), OverlayPoints::hint({1, 0}));
  ASSERT_TRUE(clickUntil(left, spots[1], 2));
  ASSERT_TRUE(clickUntil(right, spots[0], 1));
  ASSERT_TRUE(clickUntil(right, spots[1], 2));
  ASSERT_TRUE(runUntil([&] { return picker->useButton().get_sensitive(); }, 5)) << picker->hint().get_text();
  EXPECT_EQ(std::string(picker->hint().get_text()), OverlayPoints::hint({2, 2}));
  EXPECT_EQ(std::string(left.countLabel().get_text()), "2 of 3");
  const double m = left.canvas().magnification();
  EXPECT_NEAR(left.markers()[0].first, spots[0].first, 2 / m);
  EXPECT_NEAR(left.markers()[0].second, spots[0].second, 2 / m);

  // The second marker of the right sheet dragged 40 screen points left and 30 up.
  const auto [mx, my] = onCanvas(right, right.markers()[1]);
  pump(0.45);
  input.drag(right.canvas(), mx + 3, my, mx - 37, my - 30);
  ASSERT_TRUE(runUntil([&] { return std::abs(right.markers()[1].first - (spots[1].first - 40 / m)) < 3 / m; }, 8))
      << right.markers()[1].first;
  EXPECT_NEAR(right.markers()[1].second, spots[1].second - 30 / m, 3 / m);
  EXPECT_EQ(right.markers().size(), 2u) << "a drag moves, never adds";

  // A third on the right: the counts differ; Alt-click takes it away again.
  overlayPointsFreeAltClick();
  const PickPoint third{0.5 * w, 0.5 * h};
  ASSERT_TRUE(clickUntil(right, third, 3));
  EXPECT_FALSE(picker->useButton().get_sensitive());
  EXPECT_EQ(std::string(picker->hint().get_text()), OverlayPoints::hint({2, 3}));
  pump(0.5);
  capture(picker->window(), "overlay-points-window.png");
  ASSERT_TRUE(clickUntil(right, third, 2, GDK_KEY_Alt_L)) << "Alt-click removes the marker";
  ASSERT_TRUE(runUntil([&] { return picker->useButton().get_sensitive(); }, 5));

  // Return hands the points back on each page; the next preview carries them.
  const auto expected = picker->points();
  ASSERT_TRUE(expected);
  const int asked = sheet->previewsAsked();
  ASSERT_TRUE(runUntil([&] { return picker->window().is_active(); }, 5));
  for (int attempt = 0; attempt < 2 && OverlayPickWindow::current(); ++attempt) {
    input.tap(GDK_KEY_Return);
    runUntil([&] { return OverlayPickWindow::current() == nullptr; }, 8);
  }
  ASSERT_EQ(OverlayPickWindow::current(), nullptr) << "Return ends the picking";
  ASSERT_TRUE(sheet->points());
  EXPECT_EQ(*sheet->points(), *expected);
  // On the page of a 1224 × 792 pt sheet (y upwards): the first point clicked a fifth across and a
  // quarter down.
  EXPECT_NEAR((*expected)[0][0].first, 0.2 * 1224, 2);
  EXPECT_NEAR((*expected)[0][0].second, 0.75 * 792, 2);
  EXPECT_EQ(sheet->pickButton().get_label(), "Edit Points\u2026");
  bool landed = false;
  sheet->onPreview = [&](bool) { landed = true; };
  ASSERT_TRUE(runUntil([&] { return landed; }, 60));
  sheet->onPreview = nullptr;
  EXPECT_GT(sheet->previewsAsked(), asked);
  const Json align = sheet->spec()["align"];
  ASSERT_TRUE(align.is_object()) << align.dump();
  ASSERT_EQ(align["points"].size(), 2u) << align.dump();
  for (const auto& list : align["points"]) EXPECT_EQ(list.size(), 2u) << align.dump();
  EXPECT_EQ(std::string(sheet->pointsLabel().get_text()), "2 points on each sheet (move, turn, scale)");
  EXPECT_TRUE(sheet->overlayButton().get_sensitive());
  EXPECT_EQ(sheet->previewLabel().get_text().rfind("Overlay of ", 0), 0u) << sheet->previewLabel().get_text();
  pump(0.5);
  capture(sheet->window(), "overlay-points-dialog.png");
}

TEST_F(OverlayPointsWindow, CancelEscapeAndTheCloseButtonEachAnswerOnceWithNothing) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available()) << "the X server's test extension is needed";
  enum class PickEnd { cancel, escape, close };
  for (PickEnd how : {PickEnd::cancel, PickEnd::escape, PickEnd::close}) {
    int answers = 0;
    bool withPoints = false;
    OverlayPickWindow::show(*doc, doc->window(), twoSources(), {"#1F4FD8", "#D8231F"}, std::nullopt,
                            [&](std::optional<OverlayPages::Points> p) {
                              ++answers;
                              withPoints = p.has_value();
                            });
    OverlayPickWindow* picker = loadedPicker();
    ASSERT_NE(picker, nullptr);
    picker->setPointsForTest({{{10, 10}, {200, 200}}, {{12, 12}, {210, 190}}});
    ASSERT_TRUE(picker->useButton().get_sensitive()) << "points that would do are still not taken";
    Gtk::Window* shown = &picker->window();
    bool hidden = false;
    auto watch = shown->property_visible().signal_changed().connect([&] { hidden = !shown->get_visible(); });
    // Pressed again when a loaded machine lost the press.
    for (int attempt = 0; attempt < 3 && answers == 0; ++attempt) {
      switch (how) {
        case PickEnd::cancel:
          input.clickCentre(picker->cancelButton());
          break;
        case PickEnd::escape:
          input.tap(GDK_KEY_Escape);
          break;
        case PickEnd::close:
          shown->close();
          break;
      }
      runUntil([&] { return answers > 0; }, 12);
    }
    ASSERT_GT(answers, 0) << static_cast<int>(how);
    watch.disconnect();
    pump(0.3);
    EXPECT_EQ(answers, 1) << static_cast<int>(how);
    EXPECT_FALSE(withPoints) << static_cast<int>(how);
    EXPECT_TRUE(hidden) << "the window leaves the screen: " << static_cast<int>(how);
    EXPECT_EQ(OverlayPickWindow::current(), nullptr);
  }
}

TEST_F(OverlayPointsWindow, HintsAndUsePointsFollowTheCountsOnThreeSheetsAndEarlierPointsComeBackEqual) {
  // Points picked earlier for two of three sheets, on their pages: the third pane starts empty.
  const OverlayPages::Points earlier{{{100, 700}, {1100, 100}}, {{110, 690}, {1090, 120}}};
  std::optional<OverlayPages::Points> answer;
  auto sources = twoSources();
  sources.push_back(Json{{"page", 2}, {"color", "#1E9E3A"}});
  OverlayPickWindow::show(*doc, doc->window(), sources, {"#1F4FD8", "#D8231F", "#1E9E3A"}, earlier,
                          [&](std::optional<OverlayPages::Points> p) { answer = std::move(p); });
  OverlayPickWindow* picker = loadedPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->paneCount(), 3u);
  EXPECT_EQ(picker->pane(0).markers().size(), 2u);
  EXPECT_EQ(picker->pane(2).markers().size(), 0u);
  EXPECT_EQ(std::string(picker->hint().get_text()), OverlayPoints::hint({2, 2, 0}));
  EXPECT_FALSE(picker->useButton().get_sensitive());
  // Handed in and back without a drag, the points are the same.
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(picker->pane(i).userPoints()[k].first, earlier[i][k].first, 1e-6);
      EXPECT_NEAR(picker->pane(i).userPoints()[k].second, earlier[i][k].second, 1e-6);
    }

  struct Step {
    std::vector<std::vector<PickPoint>> points;  // picture coordinates; lists beyond the panes are ignored
    std::vector<std::size_t> counts;
    bool usable;
  };
  const std::vector<Step> steps{
      {{{}, {}, {}}, {0, 0, 0}, false},
      {{{{10, 10}, {50, 50}}, {{10, 10}}}, {2, 1, 0}, false},
      {{{{10, 10}}, {{10, 10}}, {{10, 10}}}, {1, 1, 1}, false},
      {{{{10, 10}, {50, 50}}, {{10, 10}, {60, 60}}, {{10, 10}, {70, 70}}, {{1, 1}, {2, 2}}}, {2, 2, 2}, true},
      {{{{10, 10}, {50, 50}, {90, 10}}, {{10, 10}, {60, 60}, {90, 10}}, {{10, 10}, {70, 70}, {90, 10}}}, {3, 3, 3}, true},
  };
  for (const auto& step : steps) {
    picker->setPointsForTest(step.points);
    EXPECT_EQ(picker->useButton().get_sensitive(), step.usable) << picker->hint().get_text();
    EXPECT_EQ(std::string(picker->hint().get_text()), OverlayPoints::hint(step.counts));
    EXPECT_EQ(std::string(picker->pane(0).countLabel().get_text()), OverlayPoints::countLabel(step.counts[0]));
  }
  pump(0.3);
  capture(picker->window(), "overlay-points-three.png");
  // Back to two on each sheet: the picture points (not mapped) are handed back on each page.
  picker->setPointsForTest({{{10, 10}, {50, 50}}, {{10, 10}, {60, 60}}, {{10, 10}, {70, 70}}});
  const auto t = picker->pane(2).transform();
  picker->useForTest();
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->size(), 3u);
  EXPECT_EQ((*answer)[2], (std::vector<PickPoint>{OverlayPoints::toPage(t, {10, 10}), OverlayPoints::toPage(t, {70, 70})}));
  EXPECT_EQ(OverlayPickWindow::current(), nullptr);
}

TEST_F(OverlayPointsWindow, ASheetThatCannotBeDrawnSaysWhyAndHoldsNoMarkers) {
  bool answered = false;
  OverlayPickWindow::show(*doc, doc->window(), {Json{{"page", 0}, {"color", "#1F4FD8"}}, Json{{"page", 9}, {"color", "#D8231F"}}},
                          {"#1F4FD8", "#D8231F"}, OverlayPages::Points{{{100, 100}, {200, 200}}, {{100, 100}, {200, 200}}},
                          [&](std::optional<OverlayPages::Points> p) { answered = !p; });
  auto* picker = OverlayPickWindow::current();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(runUntil([&] { return picker->pane(1).nameLabel().get_text() != "Loading\u2026" && picker->pane(0).loaded(); }, 60));
  EXPECT_NE(picker->pane(1).nameLabel().get_text().find("no sheet 10"), std::string::npos) << picker->pane(1).nameLabel().get_text();
  EXPECT_FALSE(picker->loaded());
  EXPECT_EQ(picker->pane(1).markers().size(), 0u) << "points handed in never appear on it";
  EXPECT_EQ(picker->pane(0).markers().size(), 2u);
  EXPECT_FALSE(picker->useButton().get_sensitive());
  picker->cancel();
  EXPECT_TRUE(answered);
}

TEST_F(OverlayPointsWindow, ZoomKeepsTheVisibleCentreAndFitShowsTheWholeSheet) {
  ASSERT_TRUE(uitest::XInput::get().available()) << "the X server's test extension is needed";
  OverlayPickWindow::show(*doc, doc->window(), twoSources(), {"#1F4FD8", "#D8231F"}, std::nullopt, [](auto) {});
  OverlayPickWindow* picker = loadedPicker();
  ASSERT_NE(picker, nullptr);
  auto& pane = picker->pane(0);
  const double fitted = pane.canvas().magnification();
  EXPECT_NEAR(fitted, *OverlayPoints::fit(pane.scroll().get_width(), pane.scroll().get_height(),
                                          pane.canvas().pictureWidth(), pane.canvas().pictureHeight()), 1e-9);
  EXPECT_LE(pane.canvas().get_width(), pane.scroll().get_width());
  auto centre = [&] {
    auto hadj = pane.scroll().get_hadjustment(), vadj = pane.scroll().get_vadjustment();
    const double m = pane.canvas().magnification();
    return PickPoint{(hadj->get_value() + hadj->get_page_size() / 2) / m, (vadj->get_value() + vadj->get_page_size() / 2) / m};
  };
  // Zoomed in until the picture overflows the view; its visible centre then stays through a zoom.
  // A press of a header button, pressed again when a loaded machine lost it, until the magnification is `want`.
  auto press = [&](Gtk::Button& button, double want) {
    auto at = [&] { return std::abs(pane.canvas().magnification() / want - 1) < 1e-9; };
    for (int attempt = 0; attempt < 2 && !at(); ++attempt) {
      pump(0.45);
      uitest::XInput::get().clickCentre(button);
      runUntil(at, 5);
    }
    return at();
  };
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(press(pane.zoomInButton(), fitted * std::pow(1.6, i))) << i;
  ASSERT_TRUE(runUntil([&] { return pane.scroll().get_hadjustment()->get_upper() > pane.scroll().get_width() * 2; }, 5));
  pane.scroll().get_hadjustment()->set_value(pane.canvas().get_width() * 0.3);
  pump(0.1);
  const PickPoint before = centre();
  ASSERT_TRUE(press(pane.zoomInButton(), fitted * std::pow(1.6, 4))) << pane.canvas().magnification() / fitted;
  pump(0.3);
  const PickPoint after = centre();
  EXPECT_NEAR(after.first, before.first, 2) << "the centre across";
  EXPECT_NEAR(after.second, before.second, 2) << "the centre down";
  EXPECT_TRUE(press(pane.fitButton(), fitted)) << "Fit shows the whole sheet again";
  EXPECT_TRUE(press(pane.zoomOutButton(), fitted / 1.6));
}

TEST_F(OverlayPointsWindow, FourSheetsShareTheWindowsWidthSideBySide) {
  auto sources = twoSources();
  sources.push_back(Json{{"page", 2}, {"color", "#1E9E3A"}});
  sources.push_back(Json{{"page", 0}, {"color", "#C8199B"}});
  OverlayPickWindow::show(*doc, doc->window(), sources, {"#1F4FD8", "#D8231F", "#1E9E3A", "#C8199B"}, std::nullopt, [](auto) {});
  OverlayPickWindow* picker = loadedPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->window().get_width(), static_cast<int>(OverlayPoints::windowWidth));
  for (std::size_t i = 0; i < 4; ++i) {
    auto& pane = picker->pane(i);
    EXPECT_GT(pane.canvas().get_width(), 200) << i;
    EXPECT_LE(pane.canvas().get_width(), pane.scroll().get_width()) << "fitted: " << i;
    EXPECT_EQ(pane.countLabel().get_text(), "0 of 3");
  }
  pump(0.3);
  capture(picker->window(), "overlay-points-four.png");
}

}  // namespace
}  // namespace quova::test
