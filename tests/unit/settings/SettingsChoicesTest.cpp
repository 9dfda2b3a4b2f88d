/*
 * Turns stored settings into the items of a settings window and back, and checks what is shown
 * when a stored value fits no item. The functions keep no state: each takes the stored value or
 * the current list and returns an index, a title or the value to store. For scales the steps build
 * on each other, from the engine's answer to a list, then the profile's presets added to it, then
 * the selected index and at last the preset as it is stored.
 */
#include "core/settings/SettingsChoices.hpp"

#include <gtest/gtest.h>

using namespace quova;
namespace C = SettingsChoices;

TEST(SettingsChoices, StoredValuesTheWindowDoesNotKnowShowTheirFallbackItem) {
  EXPECT_EQ(C::themeIndex("auto"), 0u);
  EXPECT_EQ(C::themeIndex("light"), 1u);
  EXPECT_EQ(C::themeIndex("dark"), 2u);
  // The comparison respects case, so "Dark" is as unknown as "sepia" and both show item 0.
  EXPECT_EQ(C::themeIndex("Dark"), 0u);
  EXPECT_EQ(C::themeIndex("sepia"), 0u);

  // Known minutes map to their place in the list. All others, here 3, -4 and 60, show index 2,
  // "Every 2 minutes", and not "Off", so an odd value does not look like autosave being switched
  // off.
  struct Case {
    std::int64_t stored;
    size_t index;
  } autosave[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 3}, {10, 4}, {-4, 2}, {60, 2}};
  for (auto c : autosave) EXPECT_EQ(C::autosaveIndex(c.stored), c.index) << c.stored;
  std::vector<std::string> titles;
  for (auto m : C::autosaveChoices) titles.push_back(C::autosaveTitle(m));
  EXPECT_EQ(titles, (std::vector<std::string>{"Off", "Every minute", "Every 2 minutes", "Every 5 minutes", "Every 10 minutes"}));

  EXPECT_EQ(C::orderIndex("list"), 1u);
  EXPECT_EQ(C::orderIndex("properties"), 0u);
  EXPECT_EQ(C::orderIndex("List"), 0u);
  EXPECT_EQ(C::orderValue(1), "list");
  EXPECT_EQ(C::orderValue(0), "properties");
  EXPECT_EQ(C::pitchValue(1), "compact");
  EXPECT_EQ(C::pitchValue(0), "comfortable");
}

TEST(SettingsChoices, AnOddCompactionThresholdIsListedInOrder) {
  auto choices = C::compactChoices(40);
  // 40 is not one of the standard choices, so it is inserted between 25 and 50 and the stored
  // value stays selectable.
  EXPECT_EQ(choices, (std::vector<std::int64_t>{0, 10, 25, 40, 50, 100}));
  EXPECT_EQ(C::compactIndex(choices, 40), 3u);
  EXPECT_EQ(C::compactTitle(40), "After 40 appended saves");
  EXPECT_EQ(C::compactTitle(0), "Never");
  // A standard value adds nothing; a second 25 would show the same title twice.
  EXPECT_EQ(C::compactChoices(25), (std::vector<std::int64_t>{0, 10, 25, 50, 100}));
  EXPECT_EQ(C::compactIndex(C::compactChoices(25), 25), 2u);
  // A threshold missing from the list falls back to index 2, which is 25.
  EXPECT_EQ(C::compactIndex({0, 10, 25, 50, 100}, 7), 2u);
}

TEST(SettingsChoices, ScalePresetsComeFromTheEngineElseTheBuiltInNames) {
  Json arch{{"name", "1/8\" = 1'-0\""}, {"pageUnit", "in"}, {"kind", "architectural"}, {"worldUnit", "ft"}};
  Json metric{{"name", "1:100"}, {"pageUnit", "mm"}, {"kind", "metric"}, {"worldUnit", "m"}};
  // The engine's answer arrives as text, hence the dump() of the array.
  auto engine = C::enginePresets(Json::array({arch, metric}).dump());
  ASSERT_EQ(engine.size(), 2u);
  EXPECT_EQ(engine[0], arch);

  // No answer, bad JSON, another type, or an array with a non-object: the built-in names.
  for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("[{"),
                                            std::optional<std::string>("{\"name\":1}"), std::optional<std::string>("[1]")}) {
    auto names = C::enginePresets(answer);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[1], (Json{{"name", "1/8\" = 1'-0\""}}));
    EXPECT_EQ(C::presetTitle(names.back()), "1:200");
  }

  // A profile preset named like an engine preset is listed once, the engine's; a new name comes last.
  Json sameName{{"name", "1:100"}, {"pageUnit", "mm"}, {"worldUnit", "cm"}};
  Json newName{{"name", "Site 1:250"}, {"pageUnit", "mm"}, {"worldUnit", "m"}};
  Json unnamed{{"pageUnit", "in"}};
  // Both engine presets stay first. sameName is dropped although its world unit differs, because
  // the name alone decides, and the two others are added: 2 + 2 = 4.
  auto all = C::withProfilePresets(engine, {sameName, newName, unnamed});
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], metric);
  EXPECT_EQ(all[2], newName);
  EXPECT_EQ(C::presetTitle(all[3]), "");
  // Two missing names are equal: an engine preset without a name keeps the profile's unnamed one out.
  EXPECT_EQ(C::withProfilePresets({unnamed}, {unnamed}).size(), 1u);
}

TEST(SettingsChoices, TheStoredScaleIsSelectedElseAnEighthInchToTheFoot) {
  auto presets = C::enginePresets(std::nullopt);
  EXPECT_EQ(C::scaleIndex(presets, Json{{"name", "1:50"}}), 7u);
  EXPECT_EQ(C::scaleIndex(presets, std::nullopt), 1u);
  EXPECT_EQ(C::scaleIndex(presets, Json{{"name", 3}}), 1u);
  EXPECT_EQ(C::scaleIndex(presets, Json::array({"1:50"})), 1u);
  // A proper name that is missing from the list selects nothing, while an absent or malformed
  // scale selects index 1. Falling back here would show a scale other than the stored one.
  EXPECT_EQ(C::scaleIndex(presets, Json{{"name", "1:7"}}), std::nullopt);
  // The fallback needs a list long enough to hold it, so an empty list gives no index.
  EXPECT_EQ(C::scaleIndex({}, std::nullopt), std::nullopt);
}

TEST(SettingsChoices, AChosenPresetIsStoredWithItsPrecisionAndDisplay) {
  struct Case {
    Json preset;
    // Empty when there is nothing to store, as for a preset with a name alone or with no fields.
    std::optional<Json> stored;
  } cases[] = {
      {Json{{"name", "1/4\" = 1'-0\""}, {"pageUnit", "in"}, {"kind", "architectural"}, {"worldUnit", "ft"}},
       Json{{"name", "1/4\" = 1'-0\""}, {"pageUnit", "in"}, {"kind", "architectural"}, {"worldUnit", "ft"},
            {"precision", 16}, {"display", "ftin"}}},
      {Json{{"name", "1\" = 10'"}, {"pageUnit", "in"}, {"kind", "engineering"}, {"worldUnit", "ft"}},
       Json{{"name", "1\" = 10'"}, {"pageUnit", "in"}, {"kind", "engineering"}, {"worldUnit", "ft"}, {"precision", 2},
            {"display", "ftin"}}},
      {Json{{"name", "1:100"}, {"pageUnit", "mm"}, {"kind", "metric"}, {"worldUnit", "cm"}},
       Json{{"name", "1:100"}, {"pageUnit", "mm"}, {"kind", "metric"}, {"worldUnit", "cm"}, {"precision", 2}, {"display", "cm"}}},
      {Json{{"name", "odd"}, {"pageUnit", "mm"}, {"worldUnit", 3}},
       Json{{"name", "odd"}, {"pageUnit", "mm"}, {"worldUnit", 3}, {"precision", 2}, {"display", "m"}}},
      // The engine's own presets name their paper unit "paperUnit".
      {Json{{"name", "1/8\" = 1'-0\""}, {"kind", "architectural"}, {"paperValue", 0.125}, {"paperUnit", "in"},
            {"worldValue", 1}, {"worldUnit", "ft"}},
       Json{{"name", "1/8\" = 1'-0\""}, {"kind", "architectural"}, {"paperValue", 0.125}, {"paperUnit", "in"},
            {"worldValue", 1}, {"worldUnit", "ft"}, {"precision", 16}, {"display", "ftin"}}},
      // A built-in name stores nothing.
      {Json{{"name", "1:50"}}, std::nullopt},
      {Json::object(), std::nullopt},
  };
  // Architectural presets get precision 16, the other stored ones 2. Feet are displayed as "ftin",
  // other units as themselves, and a unit that is not text, such as 3, as "m". The fields the
  // preset already has are kept unchanged.
  for (const auto& c : cases) EXPECT_EQ(C::presetToStore(c.preset), c.stored) << c.preset.dump();
}
