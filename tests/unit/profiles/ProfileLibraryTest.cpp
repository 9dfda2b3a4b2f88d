/*
 * Checks the library folder and the profile values held in settings. The first tests write files
 * to temporary folders and compare what the listing returns, then settle which folder is used: the
 * one set in the process, the environment's or the one under the data folder. The rest work on
 * in-memory settings and need no files, up to the sorting of tool chest entries into stamps,
 * signatures and tools. The process-wide folder settings are put back at the end of the tests that
 * change them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

std::string libraryProfile(const std::string& name) {
  return Json({{"format", "quova-profile"}, {"name", name}, {"firm", "Acme"}}).dump();
}

std::vector<std::string> libraryNames(const std::vector<Profiles::Entry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

// Order ignores case and compares digits as numbers, so "A", "a2", "a10", "b" come out in that
// sequence, where plain text order would put "a10" before "a2". The names inside the files decide
// it, not the file names.
TEST(ProfileLibrary, ListsReadableProfilesInTheFileManagersOrder) {
  test::TempFolder folder("quova-profile-library");
  folder.write("one.quova-profile.json", libraryProfile("b"));
  folder.write("two.quova-profile.json", libraryProfile("a10"));
  folder.write("three.quova-profile.json", libraryProfile("A"));
  folder.write("four.quova-profile.json", libraryProfile("a2"));
  // A name that is not text falls back to the file name without its suffix, which is why this
  // entry is listed as "Office".
  folder.write("Office.quova-profile.json", R"({"format": "quova-profile", "name": 5})");
  // From here on nothing may be listed: a suffix in capitals, another format, cut-off JSON, a file
  // without the profile suffix, and a folder that has the suffix.
  folder.write("Shouting.QUOVA-PROFILE.JSON", libraryProfile("Shouting"));
  folder.write("Broken.quova-profile.json", R"({"format": "quova-tools"})");
  folder.write("Half.quova-profile.json", R"({"format": "quova-profile")");
  folder.write("notes.json", libraryProfile("Notes"));
  std::filesystem::create_directories(folder / "Folder.quova-profile.json");

  const auto entries = Profiles::library(folder.path());
  EXPECT_EQ(libraryNames(entries), (std::vector<std::string>{"A", "a2", "a10", "b", "Office"}));
  EXPECT_EQ(entries.front().firm, "Acme");
  EXPECT_EQ(entries.back().firm, "");
  EXPECT_EQ(entries.back().url, folder / "Office.quova-profile.json");
  EXPECT_GT(entries.back().modified, std::filesystem::file_time_type::min());
}

TEST(ProfileLibrary, EqualNamesKeepTheirListingOrderAndAMissingFolderIsEmpty) {
  test::TempFolder folder("quova-profile-library");
  // The names are equal, so the firm carries the file's short name to tell the entries apart.
  for (const char* file : {"x1", "x2", "x3", "x4"})
    folder.write(std::string(file) + ".quova-profile.json",
                 Json({{"format", "quova-profile"}, {"name", "Same"}, {"firm", file}}).dump());
  std::vector<std::string> listed;
  // The system decides the order in which a folder is listed, so the test reads that order itself
  // instead of assuming x1 to x4. Two stem calls are needed: "x1.quova-profile.json" becomes
  // "x1.quova-profile", then "x1".
  for (const auto& item : std::filesystem::directory_iterator(folder.path()))
    listed.push_back(item.path().stem().stem().string());
  std::vector<std::string> firms;
  for (const auto& entry : Profiles::library(folder.path())) firms.push_back(entry.firm);
  // This holds only while the sort is stable, leaving entries of equal name as they were found.
  EXPECT_EQ(firms, listed);
  EXPECT_TRUE(Profiles::library(folder / "absent").empty());
}

TEST(ProfileLibrary, TheFolderIsTheOverrideOrTheDataFoldersAndIsMadeOnAsking) {
  EXPECT_EQ(Profiles::directoryFor("/srv/profiles", "/home/u/.local/share"), "/srv/profiles");
  // A null override and an empty one both mean that none is given, so the path is built under the
  // data folder.
  EXPECT_EQ(Profiles::directoryFor(nullptr, "/home/u/.local/share"), "/home/u/.local/share/Quova PDF/Profiles");
  EXPECT_EQ(Profiles::directoryFor("", "/d"), "/d/Quova PDF/Profiles");

  test::TempFolder folder("quova-profile-dir");
  ::setenv("QUOVA_PROFILES_DIR", (folder / "deep/er").c_str(), 1);
  // Asking for the folder creates it, missing parents included. The variable is removed at the end
  // so that later tests in this process do not inherit it.
  EXPECT_EQ(Profiles::directory(), folder / "deep/er");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "deep/er"));
  EXPECT_EQ(Profiles::libraryURL("A/B"), folder / "deep/er" / "A-B.quova-profile.json");
  ::unsetenv("QUOVA_PROFILES_DIR");
}

TEST(ProfileLibrary, AnInProcessFolderComesBeforeTheEnvironmentAndLeavesItAlone) {
  test::TempFolder folder("quova-profile-override");
  ::setenv("QUOVA_PROFILES_DIR", (folder / "given").c_str(), 1);
  // This override outlasts the call and is seen by later calls in the process, so it has to be
  // cleared again below.
  Profiles::setDirectoryOverride(folder / "private");
  EXPECT_EQ(Profiles::directory(), folder / "private");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "private"));
  EXPECT_EQ(Profiles::libraryURL("Tower"), folder / "private" / "Tower.quova-profile.json");
  // The override must not work by rewriting the variable, which still holds the folder given
  // before.
  EXPECT_STREQ(std::getenv("QUOVA_PROFILES_DIR"), (folder / "given").c_str());

  // Cleared: the environment's folder again.
  Profiles::setDirectoryOverride(std::nullopt);
  EXPECT_EQ(Profiles::directoryOverride(), std::nullopt);
  EXPECT_EQ(Profiles::directory(), folder / "given");
  ::unsetenv("QUOVA_PROFILES_DIR");
}

TEST(ProfileValues, ActiveDescriptionJoinsNameAndFirm) {
  struct Case {
    std::optional<std::string> active, firm, description;
  };
  // An empty firm is treated like a missing one and leaves no trailing separator. Without an
  // active name there is no description, even if a firm is stored.
  const std::vector<Case> cases = {
      {"Tower", std::nullopt, "Tower"},
      {"Tower", "Acme", "Tower · Acme"},
      {"Tower", "", "Tower"},
      {"", "Acme", std::nullopt},
      {std::nullopt, "Acme", std::nullopt},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore store;
    // A missing value is left unset and not stored as empty text, so the rows cover both an absent
    // key and an empty string.
    if (c.active) store.set("activeProfile", *c.active);
    if (c.firm) store.set("profileFirm", *c.firm);
    EXPECT_EQ(Profiles::activeDescription(store), c.description) << c.active.value_or("-") << c.firm.value_or("-");
  }
}

TEST(ProfileValues, StatusValuesAreTheFirmsListOrTheStandardFiveAndTheCustomOnes) {
  InMemorySettingsStore store;
  EXPECT_EQ(Profiles::statusValues(store, std::nullopt),
            (std::vector<std::string>{"None", "Accepted", "Rejected", "Cancelled", "Completed"}));
  // "Accepted" is already one of the standard five and is not added again, while the repeated
  // "Hold" is kept twice. A firm's list, checked last, replaces the standard and the custom values
  // together.
  Profiles::setCustomStatuses(store, {"Hold", "Accepted", "Hold"});
  EXPECT_EQ(Profiles::statusValues(store, std::nullopt),
            (std::vector<std::string>{"None", "Accepted", "Rejected", "Cancelled", "Completed", "Hold", "Hold"}));
  EXPECT_EQ(Profiles::statusValues(store, std::vector<std::string>{"None", "Issued"}),
            (std::vector<std::string>{"None", "Issued"}));
}

TEST(ProfileValues, StoredValuesOfTheWrongShapeReadEmpty) {
  InMemorySettingsStore store;
  // One element of the wrong type empties the whole list: the valid column "A" is not returned
  // beside the 3. The presets fail because an object stands where a list is needed, and text in
  // place of the applied mark reads as 0.
  store.set("profileColumns", Json::parse(R"([{"name": "A"}, 3])"));
  store.set("profileStatuses", Json::parse(R"(["A", 1])"));
  store.set("profileScalePresets", Json::parse(R"({"name": "1:50"})"));
  store.set("firmProfileApplied", "soon");
  EXPECT_TRUE(Profiles::columns(store).empty());
  EXPECT_TRUE(Profiles::customStatuses(store).empty());
  EXPECT_TRUE(Profiles::scalePresets(store).empty());
  EXPECT_EQ(Profiles::firmProfileApplied(store), 0);

  // A null member is gone after the round trip, so "unit" does not come back.
  Profiles::setColumns(store, {Json::parse(R"({"name": "A", "unit": null})")});
  EXPECT_EQ(Json(Profiles::columns(store)), Json::parse(R"([{"name": "A"}])"));
}

TEST(ProfileValues, TheActiveNameAndPathPostOnEverySetTheFirmNever) {
  test::FakeProfileHost host;
  Profiles::setActiveName(host, "Tower");
  Profiles::setActiveName(host, "Tower");
  Profiles::setFirmName(host.store(), "Acme");
  Profiles::setFirmProfilePath(host, "/srv/firm.quova-profile.json");
  // Three posts come from four calls: two for the active name, although the second sets the same
  // value, and one for the path. The firm name adds none.
  EXPECT_EQ(host.events, std::vector<std::string>(3, "post QuovaProfileChanged"));
  EXPECT_EQ(Profiles::activeName(host.store()), "Tower");
  EXPECT_EQ(Profiles::firmName(host.store()), "Acme");
  Profiles::setActiveName(host, std::nullopt);
  Profiles::setFirmName(host.store(), std::nullopt);
  // Setting nothing removes the key itself; it does not leave an empty string behind.
  EXPECT_FALSE(host.store().object("activeProfile"));
  EXPECT_FALSE(host.store().object("profileFirm"));
}

TEST(ProfileEntries, EachEntryIsAStampASignatureOrATool) {
  struct Case {
    const char* entry;
    bool stamp, signature, tool;
  };
  // A stamp is known by its type, whatever its set. A snapshot is a signature when its set is
  // "Signatures", even with a web image, or, in the row without a set, when its image is a data
  // URI. What is left counts as a tool, including a line in the "Signatures" set and an entry with
  // no type. Exactly one flag is true in each row.
  const std::vector<Case> cases = {
      {R"({"type": "stamp", "set": "Signatures"})", true, false, false},
      {R"({"type": "snapshot", "preset": {"image": "data:image/png;base64,AA"}})", false, true, false},
      {R"({"type": "snapshot", "set": "Signatures", "preset": {}})", false, true, false},
      {R"({"type": "snapshot", "set": "Walls", "preset": {}})", false, false, true},
      {R"({"type": "snapshot", "set": "Signatures", "preset": {"image": "https://x"}})", false, true, false},
      {R"({"type": "line", "set": "Signatures"})", false, false, true},
      {R"({"set": 4})", false, false, true},
  };
  for (const auto& c : cases) {
    const Json entry = Json::parse(c.entry);
    EXPECT_EQ(Profiles::isStamp(entry), c.stamp) << c.entry;
    EXPECT_EQ(Profiles::isSignature(entry), c.signature) << c.entry;
    EXPECT_EQ(Profiles::isTool(entry), c.tool) << c.entry;
  }
}

}  // namespace
}  // namespace quova
