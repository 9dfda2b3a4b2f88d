/*
 * Checks the typed Settings front end together with the files, notifications, environment
 * variables and locale names it depends on. Tests on the SettingsTest fixture start from emptied
 * stores, so a getter shows its default until the test writes something. A value goes in through a
 * Settings setter or straight into Settings::store(), and comes back through the getter or the raw
 * store; comparing these routes shows whether a limit acts on writing, on reading or on both.
 * Script building and locale parsing take their input as arguments, so their tables run without
 * the fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "SettingsTestSupport.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/SystemUser.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::SettingsTest;

// Goes to the disk and not through a store, so a test sees what was really written. The final
// false turns parse exceptions off: a missing or malformed file gives a discarded Json value.
Json fileContents(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return Json::parse(s.str(), nullptr, false);
}

// Counts "QuovaSettingsChanged" while it lives.
struct PostCounter {
  // Must stay above the observation: members are initialised in this order and destroyed in
  // reverse, so the count exists for as long as the callback can run.
  int count = 0;
  // The callback holds this, so a counter has to stay at one address while it is registered.
  NotificationCenter::Observation observation = NotificationCenter::defaultCenter().observe(
      std::string(Settings::didChange), [this](const Notification& n) {
        // The post carries neither a sender nor details, so an observer has to read the settings
        // again to learn what changed.
        EXPECT_EQ(n.object, nullptr);
        EXPECT_TRUE(n.userInfo.is_null());
        ++count;
      });
};

TEST_F(SettingsTest, TheSuiteHoldsTheSettingsWhileSyncServersStayInTheStandardFile) {
  const fs::path folder = test::settingsHome() / "config" / "quova-pdf";
  auto* suite = dynamic_cast<FileSettingsStore*>(&Settings::store());
  // Stops the test here on failure, because the next line dereferences the pointer.
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite->path(), folder / "t.json");

  Settings::setFillGap(6);
  FileSettingsStore::standard().set(SettingsKey::syncServers, Json::array({"https://sync.example"}));

  // Nothing is flushed between the two writes and these reads, so a set must have reached its file
  // by the time it returns.
  Json suiteFile = fileContents(folder / "t.json");
  Json standardFile = fileContents(folder / "standard.json");
  EXPECT_EQ(suiteFile.value("fillGap", Json()), Json(6.0));
  EXPECT_FALSE(suiteFile.contains("syncServers"));
  EXPECT_EQ(standardFile.value("syncServers", Json()), Json::array({"https://sync.example"}));
  EXPECT_FALSE(standardFile.contains("fillGap"));
  EXPECT_EQ(Settings::fillGap(), 6);
}

TEST_F(SettingsTest, AFreshStoreReadsTheDefaults) {
  // The getters return different types, so each lambda wraps its result in Json and one comparison
  // serves the whole table. The author name is compared with SystemUser::fullName() because it
  // depends on the machine. The 120 seconds follow from the default of 2 minutes.
  const struct {
    const char* name;
    std::function<Json()> read;
    Json expected;
  } cases[] = {
      {"theme", [] { return Json(Settings::theme()); }, "auto"},
      {"authorName", [] { return Json(Settings::authorName()); }, SystemUser::fullName()},
      {"volumeDepth", [] { return Json(Settings::volumeDepth()); }, 0.0},
      {"volumeDepthUnit", [] { return Json(Settings::volumeDepthUnit()); }, "ft"},
      {"fillGap", [] { return Json(Settings::fillGap()); }, 4.0},
      {"checkSpelling", [] { return Json(Settings::checkSpelling()); }, true},
      {"defaultScale", [] { return Settings::defaultScale().value_or("none"); }, "none"},
      {"snap", [] { return Json(Settings::snap()); }, true},
      {"autosaveMinutes", [] { return Json(Settings::autosaveMinutes()); }, 2},
      {"autosaveSeconds", [] { return Json(Settings::autosaveSeconds()); }, 120.0},
      {"compactAfter", [] { return Json(Settings::compactAfter()); }, 25},
      {"ocrAutomatic", [] { return Json(Settings::ocrAutomatic()); }, false},
      {"reopenDocuments", [] { return Json(Settings::reopenDocuments()); }, true},
      {"automaticUpdateChecks", [] { return Json(Settings::automaticUpdateChecks()); }, false},
      {"sidebarVisible", [] { return Json(Settings::sidebarVisible()); }, true},
      {"inspectorVisible", [] { return Json(Settings::inspectorVisible()); }, true},
      {"listVisible", [] { return Json(Settings::listVisible()); }, false},
      {"listGroupHeaders", [] { return Json(Settings::listGroupHeaders()); }, true},
      {"sidebarWidth", [] { return Json(Settings::sidebarWidth()); }, 260.0},
      {"inspectorWidth", [] { return Json(Settings::inspectorWidth()); }, 300.0},
      {"inspectorHeight", [] { return Json(Settings::inspectorHeight()); }, 300.0},
      {"propertiesCollapsed", [] { return Json(Settings::propertiesCollapsed()); }, Json::array()},
      {"propertiesShowEmpty", [] { return Json(Settings::propertiesShowEmpty()); }, Json::array()},
      {"rowPitch", [] { return Json(Settings::rowPitch()); }, "comfortable"},
      {"compactRows", [] { return Json(Settings::compactRows()); }, false},
      {"rightColumnOrder", [] { return Json(Settings::rightColumnOrder()); }, "properties"},
      {"propertiesDetached", [] { return Json(Settings::propertiesDetached()); }, false},
      {"listDetached", [] { return Json(Settings::listDetached()); }, false},
      {"popOutHintShown", [] { return Json(Settings::popOutHintShown()); }, false},
      {"sheetsPlacement", [] { return Json(Settings::sheetsPlacement()); }, "bottom"},
      {"sheetsAtBottom", [] { return Json(Settings::sheetsAtBottom()); }, true},
      {"filmstripHeight", [] { return Json(Settings::filmstripHeight()); }, 104.0},
      {"sheetsListThumbnails", [] { return Json(Settings::sheetsListThumbnails()); }, "medium"},
      {"overlayPanels", [] { return Json(Settings::overlayPanels()); }, "auto"},
      {"overlayPanelsBelow", [] { return Json(Settings::overlayPanelsBelow()); }, 1280.0},
      {"toolPaletteVisible", [] { return Json(Settings::toolPaletteVisible()); }, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
}

TEST_F(SettingsTest, PresentValuesOfAnotherKindAreReadByConversionNotReplacedByTheDefault) {
  // The writes go straight to the store because the typed setters could not put a value of the
  // wrong kind there.
  auto& store = Settings::store();
  store.set(SettingsKey::checkSpelling, "yes");
  store.set(SettingsKey::sidebarWidth, "wide");
  store.set(SettingsKey::autosaveMinutes, 3.9);
  store.set(SettingsKey::theme, 1);
  store.set(SettingsKey::authorName, "");
  store.set(SettingsKey::propertiesCollapsed, Json::array({"style", 2}));
  // The default is true, but "yes" is present and text converts to false.
  EXPECT_FALSE(Settings::checkSpelling());
  EXPECT_EQ(Settings::sidebarWidth(), 0);
  // 3.9 is cut to 3, not rounded to 4.
  EXPECT_EQ(Settings::autosaveMinutes(), 3);
  EXPECT_EQ(Settings::theme(), "auto");  // the text read gives none for a number
  // An empty name counts as present, so it does not give way to the system user's full name.
  EXPECT_EQ(Settings::authorName(), "");
  // The number 2 makes the list unreadable as texts, so "style" is lost with it and the empty
  // default is returned.
  EXPECT_TRUE(Settings::propertiesCollapsed().empty());
}

TEST_F(SettingsTest, FillGapIsHeldBetweenZeroAndTwelve) {
  const struct {
    double set;
    double read;
  } cases[] = {{20, 12}, {-3, 0}, {7.5, 7.5}, {12, 12}, {0, 0}, {std::nan(""), 0}};
  for (const auto& c : cases) {
    Settings::setFillGap(c.set);
    EXPECT_EQ(Settings::fillGap(), c.read) << c.set;
    // Reading the raw store shows that the setter limits before it writes: 20 is stored as 12, -3
    // as 0, and a value that is not a number as 0.
    EXPECT_EQ(Settings::store().number(SettingsKey::fillGap), c.read) << c.set;
  }
  Settings::store().set(SettingsKey::fillGap, 15);  // written by other means
  // The getter applies the limit again, so a file edited outside the setter cannot give a gap
  // above 12.
  EXPECT_EQ(Settings::fillGap(), 12);
  Settings::store().set(SettingsKey::fillGap, "wide");
  // Text converts to 0, which is inside the range, so the default of 4 does not come back.
  EXPECT_EQ(Settings::fillGap(), 0);
}

TEST_F(SettingsTest, IntervalsBelowOneAreStoredAndReadAsZero) {
  Settings::setAutosaveMinutes(-5);
  // The setter already turns -5 into 0, so a negative interval never reaches the store this way.
  EXPECT_EQ(Settings::store().integer(SettingsKey::autosaveMinutes), 0);
  EXPECT_EQ(Settings::autosaveMinutes(), 0);
  EXPECT_EQ(Settings::autosaveSeconds(), 0);
  Settings::setCompactAfter(0);
  EXPECT_EQ(Settings::compactAfter(), 0);
  // Going round the setter proves that the getter has its own lower limit: the store holds -7 and
  // the read gives 0.
  Settings::store().set(SettingsKey::compactAfter, -7);
  EXPECT_EQ(Settings::compactAfter(), 0);
  Settings::setAutosaveMinutes(5);
  // 5 minutes times 60.
  EXPECT_EQ(Settings::autosaveSeconds(), 300);
}

TEST_F(SettingsTest, InspectorWidthIsLimitedOnReadingOnly) {
  Settings::setInspectorWidth(600);
  EXPECT_EQ(Settings::inspectorWidth(), 460);
  // The store keeps the 600 that was asked for; only the value handed out is cut to 460. This
  // differs from the fill gap, which is limited on both sides.
  EXPECT_EQ(Settings::store().number(SettingsKey::inspectorWidth), 600);
  Settings::setInspectorWidth(320);
  EXPECT_EQ(Settings::inspectorWidth(), 320);
}

TEST_F(SettingsTest, NormalisedTextSettingsCompareExactly) {
  // Each row hands a text to the setter and states what the getter makes of it. A text outside the
  // known set, or with other capitals, reads as the default: "Compact" gives "comfortable". Theme
  // and volume depth unit have no such set here, so "Solarized" comes back unchanged.
  const struct {
    std::function<void(const std::string&)> set;
    std::function<std::string()> read;
    const char* stored;
    const char* expected;
  } cases[] = {
      {Settings::setRowPitch, Settings::rowPitch, "compact", "compact"},
      {Settings::setRowPitch, Settings::rowPitch, "Compact", "comfortable"},
      {Settings::setRowPitch, Settings::rowPitch, "dense", "comfortable"},
      {Settings::setRightColumnOrder, Settings::rightColumnOrder, "list", "list"},
      {Settings::setRightColumnOrder, Settings::rightColumnOrder, "LIST", "properties"},
      {Settings::setSheetsPlacement, Settings::sheetsPlacement, "left", "left"},
      {Settings::setSheetsPlacement, Settings::sheetsPlacement, "Left", "bottom"},
      {Settings::setSheetsPlacement, Settings::sheetsPlacement, "top", "bottom"},
      {Settings::setSheetsListThumbnails, Settings::sheetsListThumbnails, "small", "small"},
      {Settings::setSheetsListThumbnails, Settings::sheetsListThumbnails, "large", "large"},
      {Settings::setSheetsListThumbnails, Settings::sheetsListThumbnails, "huge", "medium"},
      {Settings::setOverlayPanels, Settings::overlayPanels, "always", "always"},
      {Settings::setOverlayPanels, Settings::overlayPanels, "never", "never"},
      {Settings::setOverlayPanels, Settings::overlayPanels, "Never", "auto"},
      {Settings::setTheme, Settings::theme, "Solarized", "Solarized"},
      {Settings::setVolumeDepthUnit, Settings::volumeDepthUnit, "m", "m"},
  };
  for (const auto& c : cases) {
    c.set(c.stored);
    EXPECT_EQ(c.read(), c.expected) << c.stored;
  }
  Settings::setRowPitch("Compact");
  // The answer rests on the normalised pitch, so an unknown text counts as not compact.
  EXPECT_FALSE(Settings::compactRows());
  EXPECT_EQ(Settings::store().string(SettingsKey::rowPitch), "Compact");  // stored as given
  Settings::setSheetsPlacement("top");
  // "top" is not a known placement and reads as "bottom", which makes this true.
  EXPECT_TRUE(Settings::sheetsAtBottom());
  Settings::setSheetsPlacement("left");
  EXPECT_FALSE(Settings::sheetsAtBottom());
}

TEST_F(SettingsTest, PostingSettersPostOnceEvenForAnEqualValueAndTheOthersNever) {
  // Rows that expect one post write back the current value, which proves that setters do not
  // compare before posting. Many of the rows that expect none write a new value, such as a fill
  // gap of 5 in place of 4, so their silence does not come from an unchanged value.
  const struct {
    const char* name;
    std::function<void()> assign;  // assigns the value the setting already has
    int posts;
  } cases[] = {
      {"theme", [] { Settings::setTheme(Settings::theme()); }, 1},
      {"authorName", [] { Settings::setAuthorName(Settings::authorName()); }, 1},
      {"checkSpelling", [] { Settings::setCheckSpelling(Settings::checkSpelling()); }, 1},
      {"defaultScale", [] { Settings::setDefaultScale(std::nullopt); }, 1},
      {"snap", [] { Settings::setSnap(Settings::snap()); }, 1},
      {"snapSources", [] { Settings::setSnapSources(Settings::snapSources()); }, 1},
      {"autosaveMinutes", [] { Settings::setAutosaveMinutes(Settings::autosaveMinutes()); }, 1},
      {"compactAfter", [] { Settings::setCompactAfter(Settings::compactAfter()); }, 1},
      {"ocrAutomatic", [] { Settings::setOcrAutomatic(Settings::ocrAutomatic()); }, 1},
      {"rowPitch", [] { Settings::setRowPitch(Settings::rowPitch()); }, 1},
      {"rightColumnOrder", [] { Settings::setRightColumnOrder(Settings::rightColumnOrder()); }, 1},
      {"toolChest", [] { Settings::setToolChest(Settings::toolChest()); }, 1},
      {"reopenDocuments", [] { Settings::setReopenDocuments(Settings::reopenDocuments()); }, 0},
      {"automaticUpdateChecks", [] { Settings::setAutomaticUpdateChecks(true); }, 0},
      {"volumeDepth", [] { Settings::setVolumeDepth(2.5); }, 0},
      {"volumeDepthUnit", [] { Settings::setVolumeDepthUnit("m"); }, 0},
      {"fillGap", [] { Settings::setFillGap(5); }, 0},
      {"sidebarVisible", [] { Settings::setSidebarVisible(false); }, 0},
      {"inspectorVisible", [] { Settings::setInspectorVisible(false); }, 0},
      {"listVisible", [] { Settings::setListVisible(true); }, 0},
      {"listGroupHeaders", [] { Settings::setListGroupHeaders(false); }, 0},
      {"sidebarWidth", [] { Settings::setSidebarWidth(280); }, 0},
      {"inspectorWidth", [] { Settings::setInspectorWidth(310); }, 0},
      {"inspectorHeight", [] { Settings::setInspectorHeight(250); }, 0},
      {"propertiesCollapsed", [] { Settings::setPropertiesCollapsed({"style"}); }, 0},
      {"propertiesShowEmpty", [] { Settings::setPropertiesShowEmpty({"text"}); }, 0},
      {"propertiesDetached", [] { Settings::setPropertiesDetached(true); }, 0},
      {"listDetached", [] { Settings::setListDetached(true); }, 0},
      {"popOutHintShown", [] { Settings::setPopOutHintShown(true); }, 0},
      {"sheetsPlacement", [] { Settings::setSheetsPlacement("left"); }, 0},
      {"filmstripHeight", [] { Settings::setFilmstripHeight(120); }, 0},
      {"sheetsListThumbnails", [] { Settings::setSheetsListThumbnails("large"); }, 0},
      {"overlayPanels", [] { Settings::setOverlayPanels("never"); }, 0},
      {"overlayPanelsBelow", [] { Settings::setOverlayPanelsBelow(1000); }, 0},
      {"toolPaletteVisible", [] { Settings::setToolPaletteVisible(true); }, 0},
      {"toolDefaults", [] { Settings::setToolDefaults(Json::object()); }, 0},
      {"setToolDefault", [] { Settings::setToolDefault("rect", {{"stroke", "#E00000"}}); }, 0},
      {"projectTools", [] { Settings::setProjectTools(Json::object()); }, 0},
      {"recentColors", [] { Settings::setRecentColors({"#E00000"}); }, 0},
  };
  for (const auto& c : cases) {
    // A new counter for each row starts from zero and stops observing when the row ends, so posts
    // do not add up across rows.
    PostCounter counter;
    c.assign();
    EXPECT_EQ(counter.count, c.posts) << c.name;
  }
}

TEST_F(SettingsTest, DefaultScaleIsStoredAsTextAndReadBackAsJson) {
  PostCounter counter;
  Settings::setDefaultScale(R"({"name":"1/4\" = 1'-0\"","ratio":48})");
  EXPECT_EQ(Settings::store().string(SettingsKey::defaultScale), R"({"name":"1/4\" = 1'-0\"","ratio":48})");
  // The setter keeps the text as given and the getter parses it, so the two sides have different
  // types.
  EXPECT_EQ(Settings::defaultScale(), (Json{{"name", "1/4\" = 1'-0\""}, {"ratio", 48}}));

  Settings::setDefaultScale("1); window.close(");  // no JSON: never reaches the engine as script
  // The setter accepts any text; parsing happens on reading, and text that does not parse gives no
  // value.
  EXPECT_FALSE(Settings::defaultScale());

  Settings::setDefaultScale(std::nullopt);
  // Passing none removes the key and does not store a null.
  EXPECT_FALSE(Settings::store().object(SettingsKey::defaultScale));
  // All three assignments post, including the one with unparsable text and the one that removes
  // the key.
  EXPECT_EQ(counter.count, 3);
}

TEST_F(SettingsTest, AutosaveSecondsFollowTheEnvironmentThenDeveloperModeThenTheMinutes) {
  // Five minutes give 300 seconds, which cannot be mistaken for the default of 120 when a row
  // falls through to the minutes.
  Settings::setAutosaveMinutes(5);
  // A number in the variable wins, even over developer mode, and -4 or nan becomes 0. "abc", an
  // empty text and " 30" with its leading space are ignored, as if the variable were unset. Then
  // developer mode gives 0, and without it the stored minutes count: "abc" gives 0 with developer
  // mode and 300 without.
  const struct {
    std::optional<std::string> env;
    bool devMode;
    double seconds;
  } cases[] = {
      {"30", false, 30},  {"30", true, 30},    {"-4", false, 0},     {"0.5", false, 0.5},
      {"abc", false, 300}, {"abc", true, 0},   {"", false, 300},     {" 30", false, 300},
      {"nan", false, 0},   {std::nullopt, false, 300}, {std::nullopt, true, 0},
  };
  for (const auto& c : cases) {
    ScopedEnv env("QUOVA_AUTOSAVE_SECONDS", c.env);
    // The flag is captured by value because the installed function stays in place after this row,
    // until the next install or the fixture's clean-up replaces it.
    DevMode::install([dev = c.devMode] { return dev; });
    EXPECT_EQ(Settings::autosaveSeconds(), c.seconds) << c.env.value_or("unset") << " dev=" << c.devMode;
  }
}

TEST(EditingOptionsScript, NamesTheFirstLanguageWithOnlyLettersDigitsAndDashes) {
  // The first language is the one used, and an empty list gives "en". Other characters are
  // dropped, not replaced, so "en_GB" becomes "enGB". This also removes quotes and brackets, so a
  // language name cannot end the script's string: the last row shrinks to "fralert1".
  const struct {
    std::vector<std::string> languages;
    bool spellcheck;
    const char* script;
  } cases[] = {
      {{}, true, R"(window.quova.setEditingOptions({ spellcheck: true, lang: "en" }))"},
      {{"en-GB", "de"}, false, R"(window.quova.setEditingOptions({ spellcheck: false, lang: "en-GB" }))"},
      {{"en_GB"}, true, R"(window.quova.setEditingOptions({ spellcheck: true, lang: "enGB" }))"},
      {{"fr\"}); alert(1); ({\""}, true, R"(window.quova.setEditingOptions({ spellcheck: true, lang: "fralert1" }))"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Settings::editingOptionsScript(c.spellcheck, c.languages), c.script);
}

TEST_F(SettingsTest, EditingOptionsScriptReadsSpellingAndTheLocale) {
  // LC_ALL comes before the other locale variables, so the result does not depend on the machine.
  // The name passes through the language tag conversion first, which is why this gives "en-GB" and
  // not the "enGB" of the test above.
  ScopedEnv all("LC_ALL", "en_GB.UTF-8");
  Settings::setCheckSpelling(false);
  EXPECT_EQ(Settings::editingOptionsScript(),
            R"(window.quova.setEditingOptions({ spellcheck: false, lang: "en-GB" }))");
}

TEST(SystemUser, LanguageTagsComeFromPosixLocaleNames) {
  // The encoding after the dot and the modifier after the @ are cut off, and the underscore
  // becomes a dash. C and POSIX name no language, with or without an encoding, so they give no
  // tag.
  const struct {
    const char* locale;
    std::optional<std::string> tag;
  } cases[] = {
      {"en_GB.UTF-8", "en-GB"}, {"de_DE@euro", "de-DE"}, {"pt_BR.utf8@x", "pt-BR"}, {"fr", "fr"},
      {"C", std::nullopt},      {"POSIX", std::nullopt}, {"C.UTF-8", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemUser::languageTag(c.locale), c.tag) << c.locale;

  // Unset first, since a value from the machine would hide LC_MESSAGES. With it gone, LC_MESSAGES
  // is taken ahead of LANG.
  ScopedEnv all("LC_ALL", std::nullopt);
  ScopedEnv messages("LC_MESSAGES", "nl_NL.UTF-8");
  ScopedEnv lang("LANG", "C");
  EXPECT_EQ(SystemUser::preferredLanguages(), std::vector<std::string>{"nl-NL"});
  // A second guard on the same variable works because guards are destroyed in reverse order: this
  // one puts back "unset", then the first restores the original. C in LC_ALL ends the search, so
  // nl_NL below it is not used.
  ScopedEnv allC("LC_ALL", "C");
  EXPECT_TRUE(SystemUser::preferredLanguages().empty());
}

}  // namespace
}  // namespace quova
