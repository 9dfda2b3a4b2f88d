// Applying a profile refreshes the open documents' engines: a real window's engine receives the
// default scale of the profile's units as the value it is, and never runs text of the profile as script.
#include <gtest/gtest.h>

#include "app/document/Doc.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

using namespace quova;

namespace {

// The fake host with one real window as its open documents.
class ProfileRefreshHost : public test::FakeProfileHost {
 public:
  explicit ProfileRefreshHost(Doc& doc) : doc_(doc) {}
  std::vector<ReadyDocument> readyDocuments() override {
    if (!doc_.isReady()) return {};
    return {{[this](const std::string& js) { doc_.call(js); }, [this] { doc_.pushAutosave(); }}};
  }

 private:
  Doc& doc_;
};

std::vector<Json> profileRefreshScales(Doc& doc) {
  std::vector<Json> out;
  for (const auto& call : test::recordedCalls(doc))
    if (call["name"] == "setDefaultScale") out.push_back(call["args"]);
  return out;
}

Json profileRefreshUnits(const std::string& defaultScale) {
  return {{"format", "quova-profile"}, {"name", "Tower"}, {"settings", {{"units", {{"defaultScale", defaultScale}}}}}};
}

}  // namespace

TEST(ProfileRefresh, TheDefaultScaleReachesTheEngineAsDataAndProfileTextNeverRuns) {
  test::startGtk();
  g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
  auto doc = Doc::create(900, 600);
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 60));
  const auto before = profileRefreshScales(*doc).size();

  ProfileRefreshHost host(*doc);
  Profiles::Options units;
  units.groups = {ProfileGroup::units};
  Profiles::apply(host, profileRefreshUnits(R"({"name": "1:50", "ratio": 50})"), units);
  for (const char* text : {"1); window.profileRan = true; (1", R"({"name": "x"}); window.profileRan = true; ({})",
                           R"("</script><script>window.profileRan = true</script>")"})
    Profiles::apply(host, profileRefreshUnits(text), units);

  const auto scales = profileRefreshScales(*doc);
  ASSERT_EQ(scales.size(), before + 1);
  EXPECT_EQ(scales.back(), Json::array({{{"name", "1:50"}, {"ratio", 50}}}));
  EXPECT_EQ(test::evaluate(*doc, "JSON.stringify([typeof window.profileRan])"), Json::array({"undefined"}));
  EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "pushSwitches"), 4);

  doc->window().close();
  test::pump(0.3);
  g_unsetenv("QUOVA_ENGINE_RECORD");
}
