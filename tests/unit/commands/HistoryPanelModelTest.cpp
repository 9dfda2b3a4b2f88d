// The history panel's fetches (debounced, newest answer only) and what it shows for each answer.
#include "core/commands/HistoryPanelModel.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quova {
namespace {

// Scheduled work that runs when the test says, and the engine questions the panel sent.
struct Rig {
  // One piece of scheduled work. The delay is recorded for the tests to compare and is not waited
  // for.
  struct Pending {
    int ms;
    std::function<void()> work;
    bool cancelled = false;
  };
  // Shared pointers, because the cancel function holds the same item. It can still be called after
  // runLater has taken the item off this list.
  std::vector<std::shared_ptr<Pending>> later;
  // The answer functions are kept so that a test can call them late, out of order or more than
  // once.
  std::vector<std::pair<std::string, HistoryPanelModel::Answer>> asked;
  std::vector<HistoryPanelModel::Shown> rendered;
  bool ready = true;

  // The functions capture this Rig by address, so it must outlive the panel. The tests declare the
  // Rig first for that reason.
  HistoryPanelModel::Ports ports() {
    HistoryPanelModel::Ports p;
    p.after = [this](int ms, std::function<void()> work) {
      auto item = std::make_shared<Pending>(Pending{ms, std::move(work)});
      later.push_back(item);
      // Cancelling sets a flag and leaves the item in the list, so later.size() counts every
      // scheduling, cancelled or not.
      return [item] { item->cancelled = true; };
    };
    p.fetch = [this](const std::string& id, HistoryPanelModel::Answer answer) {
      // False tells the panel that the question was not sent; nothing is recorded in asked.
      if (!ready) return false;
      asked.emplace_back(id, std::move(answer));
      return true;
    };
    p.render = [this](const HistoryPanelModel::Shown& s) { rendered.push_back(s); };
    p.shortTime = [](double) { return std::string(); };
    return p;
  }
  void runLater() {
    // The list is emptied before the work runs. Anything scheduled by that work goes into the new
    // list and waits for the next call, and the loop's iterators stay valid.
    auto due = std::exchange(later, {});
    for (auto& item : due)
      if (!item->cancelled) item->work();
  }
};

// Makes an engine answer with n status events numbered from 1, the newest last, so a row reading
// "Status set to 3" can be traced to the third event. An empty extra leaves the "error" key out;
// the pointer itself must not be null.
std::string eventsText(int n, const char* extra = "") {
  Json list = Json::array();
  for (int k = 1; k <= n; ++k) list.push_back({{"kind", "status"}, {"to", std::to_string(k)}});
  Json answer = {{"events", list}};
  if (*extra) answer["error"] = extra;
  return answer.dump();
}

std::vector<std::string> whats(const HistoryPanelModel::Shown& s) {
  std::vector<std::string> out;
  for (const auto& r : s.rows) out.push_back(r.what);
  return out;
}

TEST(HistoryPanelModel, QuickSelectionsSendOneRequestForTheLast) {
  Rig rig;
  HistoryPanelModel panel(rig.ports());
  EXPECT_TRUE(panel.shown().blank);
  panel.show("a");
  panel.show("b");
  panel.show("c");
  // Each selection schedules its own fetch and cancels the one before, so three are listed and one
  // still runs.
  ASSERT_EQ(rig.later.size(), 3u);
  EXPECT_EQ(rig.later.back()->ms, 150);
  rig.runLater();
  ASSERT_EQ(rig.asked.size(), 1u);
  EXPECT_EQ(rig.asked[0].first, "c");
  EXPECT_TRUE(panel.shown().loading);
}

TEST(HistoryPanelModel, ALateAnswerForAnotherMarkupOrAnOlderFetchIsDropped) {
  Rig rig;
  HistoryPanelModel panel(rig.ports());
  panel.show("a");
  rig.runLater();
  panel.show("b");
  rig.runLater();
  // asked[1] is the question for b and asked[0] the one for a. They are answered in reverse, and
  // the two rows of b must remain.
  rig.asked[1].second(eventsText(2));
  rig.asked[0].second(eventsText(5));  // A's answer arrives after B's
  EXPECT_EQ(whats(panel.shown()), (std::vector<std::string>{"Status set to 2", "Status set to 1"}));

  // The same markup again: the rows stay until the newer answer replaces them; the older answer is dropped.
  panel.show("b");
  EXPECT_EQ(panel.shown().rows.size(), 2u);
  rig.runLater();
  rig.asked[2].second(eventsText(3));
  EXPECT_EQ(panel.shown().rows.size(), 3u);
  // This is the earlier fetch for b, so the id matches the markup shown. Comparing ids would let
  // its single event replace the three rows; the panel has to tell the fetches apart.
  rig.asked[1].second(eventsText(1));
  EXPECT_EQ(panel.shown().rows.size(), 3u);
}

TEST(HistoryPanelModel, TheLastEightNewestFirstAndShowAllBeyondThem) {
  const struct {
    int events;
    std::vector<std::string> rows;
    std::optional<std::string> showAll;
  } cases[] = {
      {10, {"Status set to 10", "Status set to 9", "Status set to 8", "Status set to 7", "Status set to 6", "Status set to 5",
            "Status set to 4", "Status set to 3"}, "Show All 10\u2026"},
      {8, {"Status set to 8", "Status set to 7", "Status set to 6", "Status set to 5", "Status set to 4", "Status set to 3",
           "Status set to 2", "Status set to 1"}, std::nullopt},
  };
  // Eight rows is the limit. Of ten events, 10 down to 3 are shown and the title gives the full
  // count; with exactly eight nothing is hidden and there is no Show All.
  for (const auto& c : cases) {
    Rig rig;
    HistoryPanelModel panel(rig.ports());
    panel.show("a");
    rig.runLater();
    rig.asked[0].second(eventsText(c.events));
    EXPECT_EQ(whats(panel.shown()), c.rows);
    EXPECT_EQ(panel.shown().showAll, c.showAll);
  }
  Rig rig;
  HistoryPanelModel panel(rig.ports());
  panel.show("a");
  rig.runLater();
  rig.asked[0].second(eventsText(10));
  // allText holds events that the rows leave out: its first line is event 1, which is not among
  // the eight shown.
  const std::string all = panel.allText();
  EXPECT_EQ(all.substr(0, all.find('\n')), "Status set to 1") << "the sheet lists the events in the engine's order";
  // The author goes on an indented line below the event. These events have no "by", so the text
  // falls back to "Someone".
  EXPECT_NE(all.find("Status set to 10\n    Someone"), std::string::npos);
}

TEST(HistoryPanelModel, EmptyAnswersAndTheServerNote) {
  const struct {
    // The server's error becomes a note only when there are events to show beside it. Missing
    // text, broken JSON and JSON of the wrong shape all read as an empty history.
    std::optional<std::string> answer;
    std::size_t rows;
    std::optional<std::string> note;
  } cases[] = {
      {eventsText(0, "offline"), 0, std::nullopt},
      {eventsText(2, "offline"), 2, "The server's history is unavailable: offline"},
      {std::nullopt, 0, std::nullopt},
      {"not json", 0, std::nullopt},
      {"[1,2]", 0, std::nullopt},
      {R"({"events":"none"})", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    Rig rig;
    HistoryPanelModel panel(rig.ports());
    panel.show("a");
    rig.runLater();
    rig.asked[0].second(c.answer);
    // An unusable answer ends the loading state too; otherwise the panel would look as if it were
    // still waiting.
    EXPECT_FALSE(panel.shown().loading);
    EXPECT_EQ(panel.shown().rows.size(), c.rows) << c.answer.value_or("null");
    EXPECT_EQ(panel.shown().note, c.note) << c.answer.value_or("null");
  }
}

TEST(HistoryPanelModel, NoMarkupCancelsThePendingFetchAndANotReadyDocumentKeepsLoading) {
  Rig rig;
  HistoryPanelModel panel(rig.ports());
  panel.show("a");
  panel.show(std::nullopt);
  rig.runLater();
  EXPECT_TRUE(rig.asked.empty());
  // Having no markup after a selection differs from the blank state before the first show: the
  // panel is neither blank nor loading, and has no rows.
  EXPECT_FALSE(panel.shown().blank);
  EXPECT_FALSE(panel.shown().loading);
  EXPECT_TRUE(panel.shown().rows.empty()) << "No history yet";

  rig.ready = false;
  panel.show("b");
  rig.runLater();
  EXPECT_TRUE(rig.asked.empty());
  EXPECT_TRUE(panel.shown().loading);
}

TEST(HistoryPanelModel, WorkAfterThePanelHasGoneDoesNothing) {
  Rig rig;
  HistoryPanelModel::Answer answer;
  {
    HistoryPanelModel panel(rig.ports());
    panel.show("a");
    rig.runLater();
    answer = rig.asked[0].second;
    // Leaves a second fetch scheduled when the panel is destroyed, so that both the pending work
    // and the unanswered question outlive it.
    panel.show("b");
  }
  EXPECT_TRUE(rig.later.back()->cancelled);
  const auto renders = rig.rendered.size();
  // The answer function is called after the panel's lifetime has ended, so it must notice this by
  // itself and not touch the panel. An unchanged render count shows that nothing was drawn.
  answer(eventsText(3));
  EXPECT_EQ(rig.rendered.size(), renders);
}

}  // namespace
}  // namespace quova
