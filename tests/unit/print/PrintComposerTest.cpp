/*
 * Drives the print composer through a fake engine, a fake scheduler and a temporary folder,
 * checking its queue, its file handling and its timeout. A request is finished once two things
 * have come, in either order: the engine's answer, and the written copy reported through a hook.
 * Only then does the next waiting request reach the engine. The rig records engine calls and
 * outcomes, so a test decides when each half arrives and advances time by hand.
 */
#include "core/print/PrintComposer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/support/TempFolder.hpp"
#include "tests/unit/model/ModelFakes.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// The window as the composer sees it: the engine calls it received, waiting for answers the test
// gives, and the copy hook the document scheme would call.
struct PrintComposerRig {
  test::TempFolder temp{"quova-composer"};
  test::FakeScheduler scheduler;
  // Entries stay here after being answered, so an index is the position in which a request reached
  // the engine, not its position in the queue.
  std::vector<std::pair<Json, PrintComposer::EngineDone>> calls;
  PrintComposer::CopyHook hook;
  int named = 0;
  struct Outcome {
    std::string who;
    std::optional<fs::path> file;
    std::optional<std::string> error;
  };
  std::vector<Outcome> outcomes;
  // Declared last so that it is destroyed first. The composer clears the hook as it goes, which
  // writes to a member above, and it was given the scheduler too. The functions capture this, so a
  // rig must not be copied or moved.
  PrintComposer composer{PrintComposer::Host{
                             [this](const Json& o, PrintComposer::EngineDone done) { calls.emplace_back(o, std::move(done)); },
                             [this](PrintComposer::CopyHook h) { hook = std::move(h); },
                             [this]() -> std::optional<fs::path> {
                               // Counting up gives each copy its own target name, beginning with
                               // "Quova print 1.pdf".
                               return temp.path() / ("Quova print " + std::to_string(++named) + ".pdf");
                             }},
                         scheduler};

  void compose(const std::string& who, bool preview = false) {
    composer.compose(Json{{"who", who}}, preview, [this, who](std::optional<fs::path> file, std::optional<std::string> error) {
      outcomes.push_back({who, std::move(file), std::move(error)});
    });
  }
  // The document scheme writes a copy and tells the hook.
  fs::path arrive(const std::string& name = "Quova print A-101.pdf") {
    // The same default name serves every arrival, which works because the composer moves the file
    // away before the next one is written.
    fs::path file = temp.path() / name;
    std::ofstream(file) << "%PDF-1.7 copy";
    EXPECT_TRUE(hook) << "a copy came while no request waited for one";
    if (hook) hook(file);
    return file;
  }
  void answer(std::size_t call, std::optional<Json> value, std::optional<std::string> error = std::nullopt) {
    // A fatal assertion in a helper returns from the helper only; the calling test carries on.
    ASSERT_LT(call, calls.size());
    calls[call].second(std::move(value), std::move(error));
  }
  // Lists the requests handed to the engine so far, whether or not they have finished. Those still
  // waiting, and previews that were replaced, don't appear.
  std::vector<std::string> composed() const {
    std::vector<std::string> who;
    for (const auto& [o, done] : calls) who.push_back(o["who"]);
    return who;
  }
};

TEST(PrintComposer, RequestsAreComposedOneAtATimeInTheirOrder) {
  PrintComposerRig rig;
  rig.compose("first");
  rig.compose("second");
  rig.compose("third");
  rig.compose("fourth");
  EXPECT_EQ(rig.composed(), (std::vector<std::string>{"first"}));
  // Finishing request i is what starts request i + 1, so calls[i] exists by the time the loop gets
  // to it.
  for (std::size_t i = 0; i < 4; ++i) {
    rig.arrive();
    rig.answer(i, Json{{"pages", 1}});
  }
  EXPECT_EQ(rig.composed(), (std::vector<std::string>{"first", "second", "third", "fourth"}));
  ASSERT_EQ(rig.outcomes.size(), 4u);
  // Every copy arrived under one name, so four distinct paths show that each was moved to a target
  // of its own.
  std::set<fs::path> files;
  for (const auto& o : rig.outcomes) {
    ASSERT_TRUE(o.file) << o.who;
    EXPECT_FALSE(o.error);
    EXPECT_TRUE(fs::exists(*o.file));
    files.insert(*o.file);
  }
  EXPECT_EQ(files.size(), 4u) << "each copy has a file of its own";
  EXPECT_FALSE(rig.composer.busy());
}

TEST(PrintComposer, ANewerPreviewReplacesThoseWaitingButNotPrints) {
  PrintComposerRig rig;
  rig.compose("print");
  rig.compose("preview 1", true);
  rig.compose("print 2");
  rig.compose("preview 2", true);
  rig.compose("preview 3", true);
  // The first print is already with the engine and isn't counted. Preview 2 displaced preview 1
  // and preview 3 displaced preview 2, which leaves print 2 and preview 3.
  EXPECT_EQ(rig.composer.waiting(), 2u);
  for (std::size_t i = 0; i < 3; ++i) {
    rig.arrive();
    rig.answer(i, Json(true));
  }
  EXPECT_EQ(rig.composed(), (std::vector<std::string>{"print", "print 2", "preview 3"}));
  std::vector<std::string> told;
  for (const auto& o : rig.outcomes) told.push_back(o.who);
  EXPECT_EQ(told, (std::vector<std::string>{"print", "print 2", "preview 3"})) << "replaced previews hear nothing";
}

TEST(PrintComposer, TheAnswerAndTheCopyMayComeInEitherOrder) {
  {
    PrintComposerRig rig;
    rig.compose("answer first");
    rig.answer(0, Json{{"pages", 2}});
    EXPECT_TRUE(rig.outcomes.empty()) << "waits for the copy";
    fs::path sent = rig.arrive();
    ASSERT_EQ(rig.outcomes.size(), 1u);
    // The outcome names the target from the host, not the path at which the copy arrived.
    EXPECT_EQ(rig.outcomes[0].file, rig.temp.path() / "Quova print 1.pdf");
    EXPECT_FALSE(fs::exists(sent)) << "moved to its own name";
    EXPECT_FALSE(rig.hook) << "the hook is cleared";
  }
  {
    PrintComposerRig rig;
    rig.compose("copy first");
    rig.arrive();
    EXPECT_TRUE(rig.outcomes.empty()) << "waits for the answer";
    rig.answer(0, Json{{"pages", 2}});
    ASSERT_EQ(rig.outcomes.size(), 1u);
    EXPECT_TRUE(rig.outcomes[0].file);
  }
}

TEST(PrintComposer, FailuresCarryTheirTextAndDeleteACopyThatCame) {
  struct Case {
    std::string name;
    bool copyFirst;
    std::optional<Json> value;
    std::optional<std::string> error;
    std::string want;
  };
  // An explicit error is passed on word for word. A JSON null and no value at all both mean that
  // nothing was written, and they share the general message.
  const Case cases[] = {
      {"engine error after the copy", true, std::nullopt, "Sheet 9 does not exist.", "Sheet 9 does not exist."},
      {"engine error, no copy", false, std::nullopt, "Sheet 9 does not exist.", "Sheet 9 does not exist."},
      {"null", true, Json(nullptr), std::nullopt, "The print copy could not be written."},
      {"no value", false, std::nullopt, std::nullopt, "The print copy could not be written."},
  };
  for (const auto& c : cases) {
    PrintComposerRig rig;
    rig.compose(c.name);
    // A second request waits behind the failing one, to show that a failure doesn't block the
    // queue.
    rig.compose("next");
    std::optional<fs::path> sent;
    if (c.copyFirst) sent = rig.arrive();
    rig.answer(0, c.value, c.error);
    ASSERT_EQ(rig.outcomes.size(), 1u) << c.name;
    EXPECT_FALSE(rig.outcomes[0].file) << c.name;
    EXPECT_EQ(rig.outcomes[0].error, c.want) << c.name;
    // The second request has started by now but no copy has come for it, so any file found here
    // would be left over from the failed one.
    EXPECT_TRUE(fs::is_empty(rig.temp.path())) << c.name << ": no copy is left behind";
    EXPECT_EQ(rig.composed().size(), 2u) << c.name << ": the next request starts";
  }
}

TEST(PrintComposer, ACopyThatNeverArrivesFailsTheRequestAfterAMinute) {
  PrintComposerRig rig;
  rig.compose("lost");
  rig.compose("next");
  rig.answer(0, Json{{"pages", 1}});
  // The clock moves only through advance: 59 seconds is just short of the limit, and another 1.5
  // takes it to 60.5.
  rig.scheduler.advance(59);
  EXPECT_TRUE(rig.outcomes.empty()) << "still within its time";
  EXPECT_EQ(rig.composed().size(), 1u);
  rig.scheduler.advance(1.5);
  ASSERT_EQ(rig.outcomes.size(), 1u);
  EXPECT_EQ(rig.outcomes[0].error, "The print copy never arrived.");
  EXPECT_FALSE(rig.outcomes[0].file);
  ASSERT_EQ(rig.composed().size(), 2u) << "the queue moves on";
  rig.arrive();
  rig.answer(1, Json(true));
  ASSERT_EQ(rig.outcomes.size(), 2u);
  EXPECT_TRUE(rig.outcomes[1].file);
  // Runs well past the limits of both requests, so a timer left over from a finished one would
  // show up as a third outcome.
  rig.scheduler.advance(120);
  EXPECT_EQ(rig.outcomes.size(), 2u) << "no callback is made twice";
}

TEST(PrintComposer, NothingIsToldAfterTheComposerHasGone) {
  test::TempFolder temp{"quova-composer"};
  test::FakeScheduler scheduler;
  PrintComposer::EngineDone answer;
  PrintComposer::CopyHook hook;
  int told = 0;
  // Held by pointer so the test can destroy it midway. The locals its functions refer to are
  // declared earlier and outlive it.
  auto composer = std::make_unique<PrintComposer>(
      PrintComposer::Host{[&](const Json&, PrintComposer::EngineDone done) { answer = std::move(done); },
                          [&](PrintComposer::CopyHook h) { hook = std::move(h); },
                          [&]() -> std::optional<fs::path> { return temp.path() / "Quova print moved.pdf"; }},
      scheduler);
  composer->compose(Json::object(), false, [&](auto, auto) { ++told; });
  // This one never reaches the engine, so the stored answer belongs to the first request.
  // Destroying the composer must silence both the running and the waiting request.
  composer->compose(Json::object(), false, [&](auto, auto) { ++told; });
  std::ofstream(temp.path() / "copy.pdf") << "%PDF-1.7";
  auto held = hook;
  held(temp.path() / "copy.pdf");
  composer.reset();
  EXPECT_FALSE(hook) << "the hook is cleared when the composer goes";
  EXPECT_TRUE(fs::is_empty(temp.path())) << "the copy it held is deleted with it";
  // The engine may still answer after the composer is gone, so its callback must cope with that
  // and do nothing.
  answer(Json(true), std::nullopt);
  scheduler.advance(120);
  EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace quova
