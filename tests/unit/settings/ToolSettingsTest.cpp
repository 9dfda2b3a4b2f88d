/*
 * Exercises the tool defaults, the tool chest, the project tools and the recent colours through
 * Settings, and compares what the getters return with the raw JSON left in the store. The two can
 * differ: a malformed value reads as empty while it is still stored, and chest pictures are sealed
 * in the store but clear in memory. Tests that involve sealing install a FakeSealer before they
 * touch the chest, since its key decides whether pictures are converted at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "SettingsTestSupport.hpp"
#include "core/foundation/NotificationCenter.hpp"

namespace quova {
namespace {

using test::SettingsTest;

// A stand-in for the signature sealing: reversible, and counted.
class FakeSealer : public SignatureVault::Sealer {
 public:
  // With hasKey false all three methods return nullopt, which plays the case of sealing being
  // unavailable.
  explicit FakeSealer(bool hasKey) : hasKey_(hasKey) {}
  std::optional<std::string> key() override { return hasKey_ ? std::optional<std::string>("k") : std::nullopt; }
  std::optional<Json> seal(const std::string& picture) override {
    if (!hasKey_) return std::nullopt;
    // The sealed data is the picture's text reversed, so "abc" is stored as "cba" and open turns
    // it round again. The iv is constant to keep the result predictable for comparisons.
    return Json{{"enc", "aes-gcm"}, {"iv", "iv"}, {"data", std::string(picture.rbegin(), picture.rend())}};
  }
  std::optional<std::string> open(const Json& sealed) override {
    if (!hasKey_) return std::nullopt;
    // Both at and get throw when data is missing or is no text, so a sealed fixture needs that
    // field.
    auto data = sealed.at("data").get<std::string>();
    return std::string(data.rbegin(), data.rend());
  }

 private:
  bool hasKey_;
};

const char* const kPicture = "data:image/png;base64,iVBORw0KGgo=";

// The image may be the clear text or a sealed object. Both forms get the same wrapper, so that
// entries differ in preset.image alone.
Json signatureEntry(Json image) {
  return {{"name", "My signature"}, {"type", "snapshot"}, {"set", ""}, {"preset", {{"image", image}, {"w", 120}}}};
}

// Has to stay equal to what FakeSealer::seal returns for kPicture, field by field, because the
// tests compare whole stored entries with it.
Json sealedPicture() {
  std::string p = kPicture;
  return {{"enc", "aes-gcm"}, {"iv", "iv"}, {"data", std::string(p.rbegin(), p.rend())}};
}

// Reads the raw value, past the checks in Settings::toolDefaults. The optional is dereferenced
// untested, so a test must have stored an object first.
Json storedToolDefaults() { return *Settings::store().object(SettingsKey::toolDefaults); }

// The second rect style replaces the first instead of merging with it, so fill is gone. The null
// width is dropped as a top-level key, while the null inside the dash array stays, since removing
// it would change the array's length.
TEST_F(SettingsTest, SetToolDefaultReplacesTheToolsStyleWholeWithoutTopLevelNulls) {
  Settings::setToolDefault("rect", {{"stroke", "#0000FF"}, {"fill", "#FFFFFF"}});
  Settings::setToolDefault("rect", {{"stroke", "#E00000"}, {"width", nullptr}, {"dash", Json::array({4, nullptr})}});
  Settings::setToolDefault("pen", {{"stroke", "#16181D"}});
  EXPECT_EQ(storedToolDefaults(), (Json{{"rect", {{"stroke", "#E00000"}, {"dash", Json::array({4, nullptr})}}},
                                        {"pen", {{"stroke", "#16181D"}}}}));
  EXPECT_EQ(Settings::toolDefaults(), storedToolDefaults());
}

// A locked style wins key by key over the given one, and keys it doesn't name pass through, such
// as the pen's opacity. The pen's standard has no color, so color takes the locked stroke, whereas
// rect names its own. A locked null removes the key: arrow loses its stroke and keeps width 2. An
// unlocked style, as for line, changes nothing.
TEST_F(SettingsTest, SetToolDefaultStoresTheFirmStandardsLockedStyle) {
  const Json standard = {{"toolStyles",
                          {{"pen", {{"locked", true}, {"style", {{"stroke", "#0000FF"}, {"width", 1}}}}},
                           {"rect", {{"locked", true}, {"style", {{"stroke", "#00FF00"}, {"color", "#111111"}}}}},
                           {"line", {{"locked", false}, {"style", {{"stroke", "#00FF00"}}}}},
                           {"arrow", {{"locked", true}, {"style", {{"stroke", nullptr}}}}}}}};
  Standards::setInstalled(standard);
  const struct {
    const char* tool;
    Json given;
    Json stored;
  } cases[] = {
      {"pen", {{"stroke", "#E00000"}, {"width", 3}, {"opacity", 0.5}},
       {{"stroke", "#0000FF"}, {"color", "#0000FF"}, {"width", 1}, {"opacity", 0.5}}},
      {"rect", {{"stroke", "#E00000"}}, {{"stroke", "#00FF00"}, {"color", "#111111"}}},
      {"line", {{"stroke", "#E00000"}}, {{"stroke", "#E00000"}}},
      {"arrow", {{"stroke", "#E00000"}, {"width", 2}}, {{"width", 2}}},
      {"ellipse", {{"stroke", "#E00000"}}, {{"stroke", "#E00000"}}},
  };
  for (const auto& c : cases) {
    Settings::setToolDefault(c.tool, c.given);
    EXPECT_EQ(Settings::toolDefaults()[c.tool], c.stored) << c.tool;
  }
}

TEST_F(SettingsTest, AMalformedToolDefaultsEntryReadsAsEmptyUntilTheNextWrite) {
  // The number stored for pen makes the whole dictionary read as empty, the valid rect included.
  // The later write for line starts from that empty reading, so both old entries disappear from
  // the store.
  Settings::store().set(SettingsKey::toolDefaults, Json{{"rect", {{"stroke", "#E00000"}}}, {"pen", 3}});
  EXPECT_EQ(Settings::toolDefaults(), Json::object());
  EXPECT_EQ(storedToolDefaults()["pen"], 3);  // kept until written
  Settings::setToolDefault("line", {{"width", 2}});
  EXPECT_EQ(storedToolDefaults(), (Json{{"line", {{"width", 2}}}}));
}

TEST_F(SettingsTest, ThePicturesOfTheChestAreSealedInTheStoreAndClearInMemory) {
  SignatureVault::install(std::make_shared<FakeSealer>(true));
  const Json stamp = {{"name", "Approved"}, {"type", "stamp"}, {"set", "Stamps"}};
  Settings::store().set(SettingsKey::toolChest, Json::array({stamp, signatureEntry(kPicture)}));

  const std::vector<Json> inTheClear{stamp, signatureEntry(kPicture)};
  EXPECT_EQ(Settings::toolChest(), inTheClear);
  // The picture was put into the store in the clear, and after one read it is there in sealed
  // form. The stamp, which has no picture, is unchanged.
  EXPECT_EQ(*Settings::store().object(SettingsKey::toolChest), Json::array({stamp, signatureEntry(sealedPicture())}));
  // This read starts from the sealed value, so it passes only if the picture is opened again.
  EXPECT_EQ(Settings::toolChest(), inTheClear);

  // The null fill is dropped from the nested style, but the emptied style stays as an object.
  Settings::setToolChest({signatureEntry(kPicture), {{"name", "Pen"}, {"type", "pen"}, {"style", {{"fill", nullptr}}}}});
  EXPECT_EQ(*Settings::store().object(SettingsKey::toolChest),
            Json::array({signatureEntry(sealedPicture()), {{"name", "Pen"}, {"type", "pen"}, {"style", Json::object()}}}));
}

// Without a key a sealed picture can't be opened and a clear one can't be sealed. Reading and
// writing back must then hand both through untouched, or the signature would be lost.
TEST_F(SettingsTest, WithoutAKeyChestPicturesStayAsTheyAre) {
  SignatureVault::install(std::make_shared<FakeSealer>(false));
  const Json chest = Json::array({signatureEntry(sealedPicture()), signatureEntry(kPicture)});
  Settings::store().set(SettingsKey::toolChest, chest);
  auto read = Settings::toolChest();
  EXPECT_EQ(Json(read), chest);
  Settings::setToolChest(read);
  EXPECT_EQ(*Settings::store().object(SettingsKey::toolChest), chest);
}

TEST_F(SettingsTest, AChestWithAnElementThatIsNoDictionaryIsEmpty) {
  // One stray element empties the whole list instead of being skipped. A dictionary in place of
  // the list has the same effect.
  Settings::store().set(SettingsKey::toolChest, Json::array({{{"name", "Pen"}}, "stray"}));
  EXPECT_TRUE(Settings::toolChest().empty());
  Settings::store().set(SettingsKey::toolChest, Json{{"name", "Pen"}});
  EXPECT_TRUE(Settings::toolChest().empty());
}

TEST_F(SettingsTest, ProjectToolsAreStoredWithoutNullsAndWithoutANotification) {
  int posts = 0;
  auto observation = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange),
                                                                 [&](const Notification&) { ++posts; });
  const std::string key = Settings::projectToolsKey("sync.example.com", "Tower");
  // The null "by" is dropped while the empty text in "at" is kept: only null counts as absent.
  Settings::setProjectTools({{key, {{"tools", Json::array()}, {"pseq", 3}, {"by", nullptr}, {"at", ""}}}});
  EXPECT_EQ(Settings::projectTools(), (Json{{key, {{"tools", Json::array()}, {"pseq", 3}, {"at", ""}}}}));
  EXPECT_EQ(posts, 0);
  // Each project's value must be a dictionary; a single one that is a list makes the whole map
  // read as empty.
  Settings::store().set(SettingsKey::projectTools, Json{{key, Json::array()}});
  EXPECT_EQ(Settings::projectTools(), Json::object());
}

TEST(ProjectToolsKey, NormalisesTheServerAndKeepsTheProjectName) {
  const struct {
    const char* server;
    const char* project;
    const char* key;
  } cases[] = {
      {"  sync.example.com/ \n", " Tower B ", "https://sync.example.com| Tower B "},
      {"http://Sync.Example.com///", "p", "http://Sync.Example.com|p"},
      {"wss://host:8443/base/", "P", "wss://host:8443/base|P"},
      {"", "p", "https:|p"},
      {"\xC2\xA0host\xE2\x80\x83", "p", "https://host|p"},
  };
  for (const auto& c : cases) EXPECT_EQ(Settings::projectToolsKey(c.server, c.project), c.key) << c.server;
}

TEST_F(SettingsTest, RecentColorsStartWithTheHotColoursAndKeepTwelve) {
  const std::vector<std::string> hot{"#E5007D", "#FF7A1A", "#7DD30A", "#00B8D4", "#7C3AED",
                                     "#FFD426", "#E00000", "#2563C9", "#16181D"};
  EXPECT_EQ(Settings::recentColors(), hot);

  // The colour is already seventh in the list, so it moves to the front and the length stays nine.
  Settings::rememberRecentColor("#E00000");
  std::vector<std::string> expected{"#E00000", "#E5007D", "#FF7A1A", "#7DD30A", "#00B8D4",
                                    "#7C3AED", "#FFD426", "#2563C9", "#16181D"};
  EXPECT_EQ(Settings::recentColors(), expected);

  std::vector<std::string> fifteen;
  for (int i = 0; i < 15; ++i) {
    // Seven characters and the terminating zero fill the buffer exactly, which holds as long as i
    // has at most two digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#0000%02d", i);
    fifteen.push_back(hex);
  }
  // The list is cut from the end: #000012, #000013 and #000014 are dropped.
  Settings::setRecentColors(fifteen);
  EXPECT_EQ(Settings::recentColors(), std::vector<std::string>(fifteen.begin(), fifteen.begin() + 12));

  // Taking the third colour to the front shifts only the two before it, so positions one and two
  // hold the old first and second, and position three is unchanged.
  Settings::rememberRecentColor(fifteen[2]);
  auto list = Settings::recentColors();
  EXPECT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front(), fifteen[2]);
  EXPECT_EQ(std::count(list.begin(), list.end(), fifteen[2]), 1);
  EXPECT_EQ(list[1], fifteen[0]);
  EXPECT_EQ(list[2], fifteen[1]);
  EXPECT_EQ(list[3], fifteen[3]);

  Settings::rememberRecentColor("#e00000");  // another case is another colour
  Settings::rememberRecentColor("#E00000");
  EXPECT_EQ(Settings::recentColors()[0], "#E00000");
  EXPECT_EQ(Settings::recentColors()[1], "#e00000");

  // A stored empty list stays empty; the hot colours appear only while nothing has been stored.
  Settings::setRecentColors({});
  EXPECT_TRUE(Settings::recentColors().empty());
}

}  // namespace
}  // namespace quova
