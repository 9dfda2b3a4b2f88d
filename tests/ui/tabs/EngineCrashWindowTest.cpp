// The web process of a window's engine pages ends unexpectedly (killed here with SIGKILL, by its real
// process id): every tab of that window loads its page again and reopens its file, the unsaved markups
// taken back from the autosave copy; a window of another process goes on untouched; a process that keeps
// ending is not reloaded again until the user asks.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/shell/Tabs.hpp"
#include "core/document/Autosave.hpp"
#include "core/document/EngineRestarts.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/WebProcesses.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class EngineCrashWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    // A second between autosaves, so that the markup reaches the autosave copy before the kill.
    g_setenv("QUOVA_AUTOSAVE_SECONDS", "1", TRUE);
    ShellTest::SetUp();
    Tabs::setOpenInTabs(true, {});
  }
  void TearDown() override {
    ShellTest::TearDown();
    Tabs::setOpenInTabs(true, {});
    g_unsetenv("QUOVA_AUTOSAVE_SECONDS");
  }

  // A copy of `from` in the test's folder, so that its autosave copy is written beside it.
  fs::path copyOf(const fs::path& from, const std::string& name) {
    auto to = folder / name;
    fs::copy_file(from, to);
    return to;
  }

  static bool shown(Doc& doc) { return doc.isReady() && doc.pageCount() > 0 && doc.mirror().modelRev(); }

  static bool hasMarkup(Doc& doc, const std::string& id) {
    const auto& all = doc.markups();
    return std::any_of(all.begin(), all.end(), [&](const Json& m) { return json::str(m, "id") == id; });
  }

  // Puts an unsaved cloud in `doc` and waits until the autosave copy holds it.
  void markAndAutosave(Doc& doc, const std::string& id) {
    int autosaved = 0;
    auto watch = doc.messages().add({"autosaved"}, [&](const Json&, const std::string&) { ++autosaved; });
    doc.call("window.quova.applyEdits([{ op: 'put', markup: { id: '" + id +
             "', type: 'cloud', page: 0, style: { stroke: '#E00000', width: 2 },"
             " geometry: { points: [[100, 100], [220, 100], [220, 180], [100, 180]] } } }])");
    ASSERT_TRUE(test::runUntil([&] { return hasMarkup(doc, id) && doc.isDirty() && autosaved > 0; }, 30));
    ASSERT_TRUE(Autosave::recoverable(*doc.url()).has_value());
  }

  // Kills every one of `pids` and waits until `doc` has heard its engine ended.
  static void kill(const std::set<int>& pids, Doc& doc) {
    ASSERT_FALSE(pids.empty());
    for (int pid : pids) ASSERT_EQ(::kill(pid, SIGKILL), 0) << pid;
    ASSERT_TRUE(test::runUntil([&] { return !doc.isReady(); }, 20)) << "the window heard its web process end";
  }

  static bool noteSays(Doc& doc, const std::string& text) {
    return doc.statusRightText().find(text) != std::string::npos;
  }

  test::TempFolder folder{"quova-engine-crash"};
};

TEST_F(EngineCrashWindow, BothTabsComeBackWithTheUnsavedMarkupAndAnotherWindowGoesOn) {
  const auto planFile = copyOf(test::kSample, "plan.pdf");
  const auto outlineFile = copyOf(test::kFixtures / "outline.pdf", "outline.pdf");
  delegate->openFiles({planFile.string(), outlineFile.string()});
  ASSERT_EQ(delegate->docs().size(), 2u);
  auto plan = delegate->docs()[0], outline = delegate->docs()[1];
  ASSERT_TRUE(test::runUntil([&] { return shown(*plan) && shown(*outline); }, 60));
  ASSERT_EQ(&plan->window(), &outline->window());
  const auto planPages = plan->pageCount(), outlinePages = outline->pageCount();
  const auto markupsBefore = plan->markups().size();
  const std::set<int> tabsProcess = test::webProcesses();

  // A third document in a window of its own, in a process of its own.
  Tabs::setOpenInTabs(false, delegate->docs());
  const auto otherFile = copyOf(test::kSample, "other.pdf");
  delegate->openFiles({otherFile.string()});
  ASSERT_EQ(delegate->docs().size(), 3u);
  auto other = delegate->docs()[2];
  ASSERT_TRUE(test::runUntil([&] { return shown(*other); }, 60));
  ASSERT_NE(&other->window(), &plan->window());

  markAndAutosave(*plan, "crash-1");
  bool otherEnded = false;
  g_signal_connect(other->web(), "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer ended) {
                     *static_cast<bool*>(ended) = true;
                   }),
                   &otherEnded);

  kill(tabsProcess, *plan);
  EXPECT_FALSE(outline->isReady()) << "both tabs ran in the process";
  EXPECT_TRUE(noteSays(*plan, EngineRestarts::reloadingNote())) << plan->statusRightText();

  ASSERT_TRUE(test::runUntil([&] { return shown(*plan) && shown(*outline) && hasMarkup(*plan, "crash-1"); }, 60))
      << plan->markups().size() << " markups";
  EXPECT_EQ(plan->pageCount(), planPages);
  EXPECT_EQ(outline->pageCount(), outlinePages);
  EXPECT_EQ(plan->markups().size(), markupsBefore + 1);
  EXPECT_EQ(plan->url(), planFile) << "it still names its own file, not the recovered copy";
  EXPECT_TRUE(plan->isDirty()) << "the recovered markup is still unsaved";
  EXPECT_FALSE(outline->isDirty());
  EXPECT_TRUE(noteSays(*plan, EngineRestarts::reopenedNote(EngineRestarts::Reopened::Recovered)))
      << plan->statusRightText();
  EXPECT_TRUE(noteSays(*outline, EngineRestarts::reopenedNote(EngineRestarts::Reopened::Unchanged)))
      << outline->statusRightText();
  for (int pid : tabsProcess) EXPECT_EQ(test::webProcesses().count(pid), 0u) << "the killed process is gone";
  const auto captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  plan->present();
  plan->call("window.quova.select(['crash-1'])");
  EXPECT_TRUE(test::runUntil([&] { return plan->statusRight().get_visible(); }, 20)) << "the band has room for the note";
  EXPECT_TRUE(test::capturePng(plan->window(), captures / "engine-crash-reloaded.png"));

  EXPECT_FALSE(otherEnded) << "the other window's process went on";
  EXPECT_TRUE(other->isReady());
  g_signal_handlers_disconnect_by_data(other->web(), &otherEnded);

  // Saved now, the recovered markup goes into the document's own file.
  plan->save();
  ASSERT_TRUE(test::runUntil([&] { return !plan->isDirty(); }, 30));
  EXPECT_FALSE(Autosave::recoverable(planFile).has_value());
}

TEST_F(EngineCrashWindow, AProcessThatKeepsEndingIsNotReloadedUntilTheUserAsks) {
  const auto planFile = copyOf(test::kSample, "plan.pdf");
  delegate->openFiles({planFile.string()});
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto plan = delegate->docs()[0];
  ASSERT_TRUE(test::runUntil([&] { return shown(*plan); }, 60));

  const std::string title = EngineRestarts::gaveUpTitle("plan.pdf");
  auto alert = [&]() -> Gtk::MessageDialog* {
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible() && d->property_text().get_value().raw() == title)
        return d;
    return nullptr;
  };
  for (int end = 1; end <= EngineRestarts::kLimit; ++end) {
    const auto pids = test::webProcesses();
    kill(pids, *plan);
    if (end < EngineRestarts::kLimit) {
      ASSERT_TRUE(test::runUntil([&] { return shown(*plan); }, 60)) << "reloaded after end " << end;
      EXPECT_EQ(alert(), nullptr);
    }
  }
  ASSERT_TRUE(test::runUntil([&] { return alert() != nullptr; }, 10)) << "the third end within a minute is told";
  test::pump(1.0);
  EXPECT_FALSE(plan->isReady()) << "and not reloaded";
  alert()->response(1);  // Try Again
  ASSERT_TRUE(test::runUntil([&] { return shown(*plan); }, 60)) << "Try Again reloads it";
}

}  // namespace
