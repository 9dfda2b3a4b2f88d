/*
 * Pins how a raw Json value kept under a key becomes the type a caller asks for. Each store test
 * fills an InMemorySettingsStore through its constructor or through set, then reads the key back
 * through the typed getters. The rule behind most cases is that an absent key and a value of
 * another kind are different things: boolean, number and integer reads use a default for the first
 * and convert the second. The last test covers SettingsValue::plistSafe, which strips nulls from a
 * value and needs no store.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/foundation/SettingsValue.hpp"

namespace quova {
namespace {

struct TypedReadCase {
  const char* label;
  Json stored;
  std::optional<std::string> text;
  bool truth;
  double number;
  std::int64_t integer;
};

TEST(InMemorySettingsStore, TypedReadsConvertByTheKindOfTheStoredValue) {
  const std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
  // Text is never parsed as a number, so "12" reads as 0 and as false. Fractions are cut towards
  // zero: 2.7 gives 2 and -2.7 gives -2. 1e30 does not fit 64 bits, so the integer read stops at
  // the largest value.
  const TypedReadCase cases[] = {
      {"text", "large", "large", false, 0, 0},
      {"text of a number", "12", "12", false, 0, 0},
      {"true", true, std::nullopt, true, 1, 1},
      {"false", false, std::nullopt, false, 0, 0},
      {"fraction", 2.7, std::nullopt, true, 2.7, 2},
      {"negative fraction", -2.7, std::nullopt, true, -2.7, -2},
      {"zero", 0, std::nullopt, false, 0, 0},
      {"integer", 42, std::nullopt, true, 42, 42},
      {"huge", 1e30, std::nullopt, true, 1e30, maxInt},
      {"array", Json::array({1, 2}), std::nullopt, false, 0, 0},
      {"dictionary", Json{{"a", 1}}, std::nullopt, false, 0, 0},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore store({{"k", c.stored}});
    EXPECT_EQ(store.string("k"), c.text) << c.label;
    EXPECT_EQ(store.boolean("k"), c.truth) << c.label;
    EXPECT_DOUBLE_EQ(store.number("k"), c.number) << c.label;
    EXPECT_EQ(store.integer("k"), c.integer) << c.label;
  }
  InMemorySettingsStore empty;
  EXPECT_FALSE(empty.object("k"));
  EXPECT_FALSE(empty.string("k"));
  EXPECT_FALSE(empty.boolean("k"));
  EXPECT_EQ(empty.number("k"), 0);
  EXPECT_EQ(empty.integer("k"), 0);
}

TEST(InMemorySettingsStore, ContainerReadsTakeOnlyTheirOwnKind) {
  InMemorySettingsStore store({{"texts", Json::array({"a", "b"})},
                               {"mixed", Json::array({"a", 1})},
                               {"dict", Json{{"x", nullptr}}},
                               {"text", "a"}});
  EXPECT_EQ(store.stringArray("texts"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(store.array("mixed"), Json::array({"a", 1}));
  // One element that is not text fails the whole read; the "a" beside it is not returned on its
  // own.
  EXPECT_FALSE(store.stringArray("mixed"));
  EXPECT_EQ(store.dictionary("dict"), (Json{{"x", nullptr}}));
  EXPECT_FALSE(store.array("dict"));
  EXPECT_FALSE(store.dictionary("texts"));
  EXPECT_FALSE(store.stringArray("text"));
  EXPECT_FALSE(store.array("absent"));
}

TEST(InMemorySettingsStore, ReadsWithADefaultUseTheDefaultOnlyForAnAbsentKey) {
  InMemorySettingsStore store({{"text", "yes"}, {"fraction", 2.7}, {"zero", 0}});
  EXPECT_TRUE(store.boolean("absent", true));
  // "yes" is present, so the default of true is not used, and text converts to false.
  EXPECT_FALSE(store.boolean("text", true));
  EXPECT_FALSE(store.boolean("zero", true));
  EXPECT_EQ(store.number("absent", 5), 5);
  EXPECT_EQ(store.number("text", 5), 0);
  EXPECT_EQ(store.integer("fraction", 9), 2);
  EXPECT_EQ(store.integer("absent", 9), 9);
}

TEST(InMemorySettingsStore, ChoiceKeepsOnlyAnExactlyAllowedText) {
  const std::vector<std::string> allowed{"small", "large"};
  const struct {
    std::optional<Json> stored;
    const char* expected;
  } cases[] = {
      {std::nullopt, "medium"}, {Json("Large"), "medium"}, {Json("huge"), "medium"},
      {Json(""), "medium"},     {Json(3), "medium"},       {Json("large"), "large"},
      {Json("small"), "small"},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore store;
    if (c.stored) store.set("size", *c.stored);
    // The match is by exact case and takes text only, so "Large" and 3 both fall back. The
    // fallback "medium" is not in the allowed list itself and is still returned.
    EXPECT_EQ(store.choice("size", allowed, "medium"), c.expected) << (c.stored ? c.stored->dump() : "absent");
  }
}

TEST(InMemorySettingsStore, StoringNoneRemovesTheKey) {
  InMemorySettingsStore store;
  store.set("gap", 7);
  EXPECT_EQ(store.number("gap", 4), 7);
  // Storing none erases the entry, which is why the next read gives its default of 4 and not a
  // converted 0.
  store.set("gap", std::nullopt);
  EXPECT_FALSE(store.values.contains("gap"));
  EXPECT_EQ(store.number("gap", 4), 4);
  store.removeObject("gap");  // absent: nothing happens
  EXPECT_TRUE(store.values.empty());
}

TEST(SettingsValue, PlistSafeRemovesNullsAtAnyDepth) {
  Json value = Json::array({1, nullptr, Json::array({nullptr}), Json{{"gone", nullptr}, {"kept", 2}}});
  // Dropping a null closes the gap, so later elements move to lower indexes. A container that
  // loses all its content stays as an empty one: the inner [null] becomes [].
  EXPECT_EQ(SettingsValue::plistSafe(value), Json::array({1, Json::array(), Json{{"kept", 2}}}));
  // A null at the top leaves nothing to keep, so the result holds no value at all.
  EXPECT_FALSE(SettingsValue::plistSafe(nullptr));

  Json deep = {{"style", {{"stroke", "#E00000"}, {"dash", Json::array({nullptr, 3})}, {"fill", nullptr}}},
               {"name", "Pen"}};
  EXPECT_EQ(SettingsValue::plistSafe(deep),
            (Json{{"style", {{"stroke", "#E00000"}, {"dash", Json::array({3})}}}, {"name", "Pen"}}));
  EXPECT_EQ(SettingsValue::plistSafe("text"), Json("text"));
}

}  // namespace
}  // namespace quova
