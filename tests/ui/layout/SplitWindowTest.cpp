// The split view of a real document window: turned on and off through the View ▸ Split View menu's
// actions, a second engine beside the first, the stage's frames for the ratio its divider sets, and the
// second pane's read-only document scheme as the second engine's page sees it.
#include <gtest/gtest.h>

#include <string>

#include "app/layout/SplitView.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/document/SplitDocuments.hpp"
#include "core/layout/SplitStage.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
// Last: it brings the X11 headers, whose macros the application's headers must not see.
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {

// Drives a document window through opening, resizing, focusing, turning and closing a second web
// view, then sends requests from that view to the document address it was given. Each test loads
// the sample with sampleWindow and runs a menu action through choose; secondShows then holds the
// test back until the second view has drawn. The first test is one long sequence in which each
// step starts from the state the last one left, including the orientation and the ratio. The
// checks compare the widgets with the split's own state, the stored settings and the menu bar.
class SplitWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    // Geometry is read after short pumps, so a running transition could yield sizes from halfway
    // through.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    delegate->buildMenu();
  }

  // Expectations are used here because a fatal assertion needs a function returning void. A failed
  // load is therefore recorded, and the window is still returned to the test.
  std::shared_ptr<Doc> sampleWindow() {
    auto doc = delegate->newDoc();
    doc->window().set_default_size(1400, 900);
    doc->window().present();
    delegate->openIn(*doc, test::kSample);
    EXPECT_TRUE(loaded(*doc));
    // The focus is part of the wait because choose activates actions on the application without
    // naming a document.
    EXPECT_TRUE(test::runUntil([&] { return doc->isReady() && doc->pageCount() > 0 && delegate->focusedDoc() == doc; }, 30));
    test::pump(0.3);
    return doc;
  }

  // An action with a value gets it as a string variant, as in choose("splitOrientation", "off");
  // toggleSplit is activated without a parameter.
  void choose(const std::string& action, std::optional<std::string> value = std::nullopt) {
    if (value) app->activate_action(action, Glib::Variant<Glib::ustring>::create(*value));
    else app->activate_action(action);
    test::pump(0.3);
  }

  // The second engine's sheet and count once it has drawn a sheet of the document.
  static std::optional<Json> secondShows(Doc& doc) {
    auto& split = doc.split();
    // second() is null while the split is closed, so it is tested before the drawn sheet is asked
    // for.
    if (!test::runUntil([&] { return split.second() && split.secondDrawn().has_value(); }, 60)) return std::nullopt;
    return test::callIn(split.second(),
                        "return { page: window.quova.state.pageIndex, count: window.quova.state.pageCount }");
  }
};

TEST_F(SplitWindow, TheMenuOpensASecondEngineBesideTheFirstAndClosesIt) {
  auto doc = sampleWindow();
  MainMenuBar& bar = *delegate->menus().bar();
  delegate->menus().refresh();
  EXPECT_EQ(bar.choice("splitOrientation"), "off");
  EXPECT_EQ(bar.title("toggleSplit"), "Split View (Vertical)");
  EXPECT_FALSE(bar.enabled("toggleSplitSync"));
  EXPECT_FALSE(doc->split().bandControls().get_visible());

  choose("toggleSplit");
  auto& split = doc->split();
  ASSERT_TRUE(split.isOpen());
  ASSERT_NE(split.stage(), nullptr);
  EXPECT_EQ(&doc->layout().stageContent(), split.stage());
  EXPECT_EQ(stored["splitView"], "vertical");

  // Both engines show sheet 1 of the sample.
  auto second = secondShows(*doc);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ((*second)["page"], 0);
  EXPECT_EQ((*second)["count"], doc->pageCount());
  EXPECT_EQ(doc->pageIndex(), 0);
  EXPECT_NE(split.second(), doc->web());
  // A content manager carries a view's script message handlers, so separate managers keep the two
  // engines' messages apart.
  EXPECT_NE(webkit_web_view_get_user_content_manager(split.second()), webkit_web_view_get_user_content_manager(doc->web()));
  EXPECT_TRUE(doc->split().bandControls().get_visible());

  delegate->menus().refresh();
  EXPECT_EQ(bar.choice("splitOrientation"), "vertical");
  EXPECT_EQ(bar.title("toggleSplit"), "Close Split View");

  // The divider's ratio lays the panes out as the stage's arithmetic says.
  SplitStageView& stage = *split.stage();
  // The view and the arithmetic get the same raw ratio, so 0.99 checks that both treat an extreme
  // value alike without the test naming a limit.
  for (double ratio : {0.3, 0.99, 0.5}) {
    stage.setRatio(ratio);
    test::pump(0.2);
    const int w = stage.get_width(), h = stage.get_height();
    auto want = SplitStage::frames(w, h, true, ratio, false);
    graphene_rect_t first, pane2, divider;
    // Bounds are taken relative to the stage, the same origin that the computed frames use.
    ASSERT_TRUE(gtk_widget_compute_bounds(stage.first()->gobj(), stage.gobj(), &first));
    ASSERT_TRUE(gtk_widget_compute_bounds(stage.second()->gobj(), stage.gobj(), &pane2));
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(stage.divider().gobj()), stage.gobj(), &divider));
    EXPECT_EQ(first.size.width, want.first.width) << ratio;
    EXPECT_EQ(pane2.origin.x, want.second.x) << ratio;
    EXPECT_EQ(pane2.size.width, want.second.width) << ratio;
    EXPECT_EQ(divider.origin.x, want.divider.x) << ratio;
    EXPECT_EQ(pane2.size.height, h) << ratio;
  }

  // A double click on the divider evens the panes and stores the ratio.
  stage.setRatio(0.3);
  test::pump(0.2);
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available());
  input.doubleClick(stage.divider(), 3, stage.divider().get_height() / 2.0);
  ASSERT_TRUE(test::runUntil([&] { return stored.contains("splitRatio"); }, 5));
  // The ratio was moved to 0.3 first because the loop above ended on 0.5, which would have matched
  // here without any double click.
  EXPECT_EQ(stage.ratio(), 0.5);
  EXPECT_EQ(stored["splitRatio"], 0.5);

  // The focus ring follows a click into the second pane, and stays there when the focus goes to a control
  // of the window.
  Gtk::Widget& pane2 = *Glib::wrap(GTK_WIDGET(split.second()));
  input.clickCentre(pane2);
  ASSERT_TRUE(test::runUntil([&] { return split.state().focusedSecond; }, 5));
  EXPECT_EQ(split.focusedWeb(), split.second());
  test::pump(0.2);
  graphene_rect_t ring, focused;
  ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(stage.ring().gobj()), stage.gobj(), &ring));
  ASSERT_TRUE(gtk_widget_compute_bounds(pane2.gobj(), stage.gobj(), &focused));
  EXPECT_TRUE(graphene_rect_equal(&ring, &focused));
  doc->statusLeft().grab_focus();
  test::pump(0.3);
  EXPECT_TRUE(split.state().focusedSecond);
  input.clickCentre(*stage.first());
  ASSERT_TRUE(test::runUntil([&] { return !split.state().focusedSecond; }, 5));
  EXPECT_EQ(split.focusedWeb(), doc->web());

  // Turned the other way, the first pane is on top.
  choose("splitOrientation", "horizontal");
  test::pump(0.3);
  // The reference taken while the split was vertical is still in use, so turning has to keep the
  // same stage object.
  EXPECT_FALSE(stage.vertical());
  EXPECT_EQ(stored["splitView"], "horizontal");
  delegate->menus().refresh();
  EXPECT_EQ(bar.choice("splitOrientation"), "horizontal");
  // The 0.5 is the ratio the double click left; turning the split must not change it.
  auto frames = SplitStage::frames(stage.get_width(), stage.get_height(), false, 0.5, false);
  EXPECT_EQ(stage.first()->get_height(), frames.first.height);
  EXPECT_EQ(stage.second()->get_width(), stage.get_width());

  choose("splitOrientation", "off");
  // From here on the checks go through split and the layout, since stage and pane2 refer to
  // widgets of the open split.
  EXPECT_FALSE(split.isOpen());
  EXPECT_EQ(split.second(), nullptr);
  EXPECT_EQ(&doc->layout().stageContent(), Glib::wrap(GTK_WIDGET(doc->web())));
  delegate->menus().refresh();
  EXPECT_EQ(bar.choice("splitOrientation"), "off");
  // The closed title names the last orientation used, so it now differs from the one at the start.
  EXPECT_EQ(bar.title("toggleSplit"), "Split View (Horizontal)");
  EXPECT_FALSE(doc->split().bandControls().get_visible());
}

TEST_F(SplitWindow, TheSecondPaneReadsItsDocumentWholeAndCannotWriteIt) {
  auto doc = sampleWindow();
  const auto sizeBefore = std::filesystem::file_size(test::kSample);
  choose("splitOrientation", "vertical");
  ASSERT_TRUE(secondShows(*doc).has_value());
  WebKitWebView* second = doc->split().second();

  // The address the second engine opened.
  auto calls = test::callIn(second, "return JSON.parse(window.quova.recordedCalls())");
  ASSERT_TRUE(calls && calls->is_array());
  std::string url;
  // The last recorded "open" call wins. If there is none, the address stays empty and the prefix
  // check below stops the test.
  for (const auto& c : *calls)
    if (c.value("name", "") == "open") url = c["args"][0].get<std::string>();
  ASSERT_TRUE(url.starts_with("quova-doc://doc/")) << url;

  // A GET reports the number of bytes received instead of the content, so its text can be compared
  // with a file size. Other methods return the answer's own words, and no-store keeps a cached
  // answer from standing in for the scheme's.
  const char* fetch =
      "const r = await fetch(url, { method, headers, body, cache: 'no-store' });"
      " const text = method === 'GET' ? String((await r.arrayBuffer()).byteLength) : await r.text();"
      " return { status: r.status, type: r.headers.get('Content-Type'), text }";
  // The ranged GET asks for 100 bytes but expects status 200 and the full size, so the scheme must
  // answer with the whole document instead of a 206 part.
  const struct {
    const char* method;
    std::string address;
    Json headers;
    int status;
    std::string type;
    std::string text;
  } cases[] = {
      {"PUT", url, Json::object(), 403, "text/plain; charset=utf-8", std::string(SplitDocuments::refusal)},
      {"POST", url + "?print=1", Json::object(), 403, "text/plain; charset=utf-8", std::string(SplitDocuments::refusal)},
      {"GET", url + "?print=1", {{"Range", "bytes=0-99"}}, 200, "application/pdf", std::to_string(sizeBefore)},
      {"GET", "quova-doc://doc/NOT-REGISTERED", Json::object(), 404, "text/plain; charset=utf-8", "9"},
  };
  for (const auto& c : cases) {
    // fetch rejects a GET that has a body, so those cases pass null.
    Json args = {{"url", c.address}, {"method", c.method}, {"headers", c.headers},
                 {"body", std::string(c.method) == "GET" ? Json(nullptr) : Json("%PDF-1.7 overwritten")}};
    auto answer = test::callIn(second, fetch, args);
    ASSERT_TRUE(answer.has_value()) << c.method << " " << c.address;
    EXPECT_EQ((*answer)["status"], c.status) << c.method << " " << c.address;
    EXPECT_EQ((*answer)["type"], c.type) << c.method << " " << c.address;
    EXPECT_EQ((*answer)["text"], c.text) << c.method << " " << c.address;
  }
  // A refusal in the answer does not show that nothing was written, so the size on disk is
  // compared as well.
  EXPECT_EQ(std::filesystem::file_size(test::kSample), sizeBefore);
}

}  // namespace
