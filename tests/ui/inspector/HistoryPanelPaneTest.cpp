// The Properties form's history panel: one request per selection after the pause, the newest events
// first, "Show All N…" with a sheet of every event, and the empty and loading texts.
#include <gtest/gtest.h>

#include "app/inspector/HistoryPanel.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/markups/ListAlert.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

// The texts of the panel's labels, top to bottom, and the title of its button when it shows one.
std::vector<std::string> texts(Gtk::Widget& root) {
  std::vector<std::string> out;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    // A label directly inside a button is skipped here, because the button itself adds that text
    // in brackets on the next line.
    if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && !dynamic_cast<Gtk::Button*>(w.get_parent())) out.push_back(label->get_text());
    if (auto* button = dynamic_cast<Gtk::Button*>(&w)) return out.push_back("[" + button->get_label() + "]");
    for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
  };
  walk(root);
  return out;
}

// The events run oldest first, from S1 to Sn, so a panel that starts with the newest has to read
// them from the end.
std::string events(int n) {
  Json list = Json::array();
  for (int k = 1; k <= n; ++k) list.push_back({{"kind", "status"}, {"to", "S" + std::to_string(k)}, {"by", "Ana"}});
  return Json{{"events", list}}.dump();
}

// The host answers no history request by itself: it keeps each id with its callback in asked, and
// a test replies when it chooses by calling that callback. This lets a test look at the panel
// while a request is still open.
class HistoryPanelPaneTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    InspectorController::Host host;
    host.historyEvents = [this](const std::string& id, std::function<void(std::optional<std::string>)> done) {
      asked.emplace_back(id, std::move(done));
      return true;
    };
    pane.setHost(std::move(host));
    window = uitest::showWindow(pane.view(), 300, 900);
  }
  void select(const std::string& id) { pane.show({{{"id", id}, {"type", "rect"}, {"style", Json::object()}}}, "select", Json::object(), ""); }
  Gtk::Box& panel() { return pane.historyPanel().view(); }

  // Declared before window, so it is destroyed after the window that shows its view.
  InspectorController pane;
  std::unique_ptr<Gtk::Window> window;
  std::vector<std::pair<std::string, std::function<void(std::optional<std::string>)>>> asked;
};

TEST_F(HistoryPanelPaneTest, OneRequestAfterQuickSelectionsThenTheNewestEventsFirst) {
  select("a");
  select("b");
  select("c");
  EXPECT_EQ(texts(panel()), std::vector<std::string>{"\u2026"});
  EXPECT_TRUE(test::runUntil([&] { return !asked.empty(); }, 5));
  // The extra wait gives a late request for a or b time to turn up; without it the count of one
  // would prove little.
  test::pump(0.3);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "c");
  asked[0].second(events(10));
  const auto shown = texts(panel());
  // Each event takes two labels, what happened and who did it. Eight events give 16 texts, and the
  // button makes 17: S10 is at 0, and the eighth, S3, is at 2 × 7 = 14.
  ASSERT_EQ(shown.size(), 17u);
  EXPECT_EQ(shown[0], "Status set to S10");
  EXPECT_EQ(shown[1], "Ana");
  EXPECT_EQ(shown[14], "Status set to S3");
  EXPECT_EQ(shown[16], "[Show All 10\u2026]");

  pane.historyPanel().showAll();
  ListAlert* sheet = pane.historyPanel().allSheet();
  ASSERT_NE(sheet, nullptr);
  Gtk::TextView* text = nullptr;
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
    if (auto* t = dynamic_cast<Gtk::TextView*>(&w)) text = t;
    for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) find(*child);
  };
  find(sheet->window());
  ASSERT_NE(text, nullptr);
  const std::string all = text->get_buffer()->get_text();
  // The sheet lists the events in the order they arrived, the reverse of the panel, so S1 comes
  // first.
  EXPECT_EQ(all.substr(0, all.find('\n')), "Status set to S1");
  EXPECT_NE(all.find("Status set to S10\n    Ana"), std::string::npos);
  sheet->answer(ListAlert::first);
}

TEST_F(HistoryPanelPaneTest, NoEventsNoMarkupAndSeveralMarkups) {
  select("a");
  EXPECT_TRUE(test::runUntil([&] { return !asked.empty(); }, 5));
  asked[0].second(Json{{"events", Json::array()}, {"error", "offline"}}.dump());
  // With no events the error text is not shown; the reply below, with one event and the same
  // error, does show it.
  EXPECT_EQ(texts(panel()), std::vector<std::string>{"No history yet"});

  select("a");
  // Selecting the same markup again asks again, so an earlier reply does not stand in for a new
  // request.
  EXPECT_TRUE(test::runUntil([&] { return asked.size() == 2; }, 5));
  asked[1].second(Json{{"events", {{{"kind", "created"}}}}, {"error", "offline"}}.dump());
  // The event names nobody, so the panel puts "Someone" in its second label, and the error follows
  // the events as a line of its own.
  EXPECT_EQ(texts(panel()), (std::vector<std::string>{"Created", "Someone", "The server's history is unavailable: offline"}));

  // Two markups selected: the history row is not shown and the panel forgets the markup.
  pane.show({{{"id", "a"}, {"type", "rect"}}, {{"id", "b"}, {"type", "rect"}}}, "select", Json::object(), "");
  EXPECT_FALSE(pane.rowShown("history"));
  EXPECT_EQ(texts(panel()), std::vector<std::string>{"No history yet"});
  test::pump(0.3);
  // After the pause the count is still two, so selecting several markups sent no request.
  EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
}  // namespace quova
