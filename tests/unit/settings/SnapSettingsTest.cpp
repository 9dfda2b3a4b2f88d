/*
 * Checks how the stored snap sources are read, written back and turned into the script call that
 * carries them. The cases put raw JSON straight into the settings store, which lets them try
 * shapes the reader has to repair, and then go through Settings. Whatever was stored, the reader
 * yields a map of the same six keys, and both the write-back and the call build on that map.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.hpp"
#include "core/foundation/NotificationCenter.hpp"

namespace quova {
namespace {

using test::SettingsTest;

const std::map<std::string, bool> snapSettingsAllOn{{"linework", true}, {"text", true},   {"images", true},
                                                    {"markups", true},  {"guides", true}, {"spacing", true}};

// Only a JSON false turns a source off. The number 0, the text "false", null and an empty object
// all count as on, just like an absent key.
TEST_F(SettingsTest, SnapSourcesReadAsExactlyTheSixKeysWithAnythingButABooleanOn) {
  const struct {
    const char* name;
    std::optional<Json> stored;  // none: no "snapSources" key
    std::map<std::string, bool> expected;
  } cases[] = {
      {"nothing stored", std::nullopt, snapSettingsAllOn},
      {"not a dictionary", Json::array({false}), snapSettingsAllOn},
      {"a text", Json("linework"), snapSettingsAllOn},
      {"two off, one key missing",
       Json{{"text", false}, {"images", false}, {"linework", true}},
       {{"linework", true}, {"text", false}, {"images", false}, {"markups", true}, {"guides", true}, {"spacing", true}}},
      {"values that are no Boolean",
       Json{{"text", 0}, {"images", "false"}, {"markups", nullptr}, {"guides", Json::object()}},
       snapSettingsAllOn},
      {"an extra key dropped", Json{{"foo", false}, {"spacing", false}},
       {{"linework", true}, {"text", true}, {"images", true}, {"markups", true}, {"guides", true}, {"spacing", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::store().set(SettingsKey::snapSources, c.stored);
    EXPECT_EQ(Settings::snapSources(), c.expected);
  }
}

TEST_F(SettingsTest, WritingTheSnapSourcesBackDropsAForeignKeyAndPostsOnce) {
  Settings::store().set(SettingsKey::snapSources, Json{{"foo", true}, {"text", false}});
  int posts = 0;
  // The observer is added after the raw write above, so that write can't be part of the count.
  auto observation = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange),
                                                                 [&](const Notification&) { ++posts; });
  // The read drops foo and fills in the five keys that were not stored, so the write turns two
  // stored keys into six. They go in as one value, hence one post and not six.
  Settings::setSnapSources(Settings::snapSources());
  EXPECT_EQ(posts, 1);
  const Json stored = Settings::store().dictionary(SettingsKey::snapSources).value_or(Json());
  EXPECT_EQ(stored, (Json{{"linework", true}, {"text", false}, {"images", true}, {"markups", true}, {"guides", true},
                          {"spacing", true}}));
}

// The call is compared as text, so the order of its keys counts. In the last case spacing is given
// ahead of linework and still comes out last, and an alphabetical dump would begin with guides.
TEST_F(SettingsTest, TheSnapCallCarriesTheSwitchAndEverySourceInTheirFixedOrder) {
  const struct {
    const char* name;
    bool on;
    std::optional<Json> stored;
    const char* call;
  } cases[] = {
      {"defaults", true, std::nullopt,
       R"(window.quova.setSnap({"on":true,"linework":true,"text":true,"images":true,"markups":true,"guides":true,"spacing":true}))"},
      {"off, with text and images off: the sources go as stored", false, Json{{"images", false}, {"text", false}},
       R"(window.quova.setSnap({"on":false,"linework":true,"text":false,"images":false,"markups":true,"guides":true,"spacing":true}))"},
      {"on, with the last and the first off", true, Json{{"spacing", false}, {"linework", false}, {"foo", false}},
       R"(window.quova.setSnap({"on":true,"linework":false,"text":true,"images":true,"markups":true,"guides":true,"spacing":false}))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::setSnap(c.on);
    Settings::store().set(SettingsKey::snapSources, c.stored);
    EXPECT_EQ(Settings::snapCall(), c.call);
  }
}

// This overload takes the switch and the map from its caller. Keys missing from the map go out as
// true, the same default as for the stored sources.
TEST_F(SettingsTest, ASnapCallFromAPartialMapSendsTheMissingSourcesOn) {
  EXPECT_EQ(Settings::snapCall(true, {{"guides", false}}),
            R"(window.quova.setSnap({"on":true,"linework":true,"text":true,"images":true,"markups":true,"guides":false,"spacing":true}))");
}

}  // namespace
}  // namespace quova
