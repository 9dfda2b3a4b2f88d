// The Profiles window's commands on the library folder: the names they propose, the status line, and
// saving, duplicating, renaming and deleting profiles.
#include <gtest/gtest.h>

#include "core/profiles/ProfileLibrary.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// ASSERT_TRUE needs a function returning void, and a failure leaves this helper but not the
// calling test. An empty firm adds no "firm" member at all.
void libraryCommandsWrite(const test::TempFolder& folder, const std::string& name, const std::string& firm = "") {
  Json profile = {{"format", "quova-profile"}, {"name", name}};
  if (!firm.empty()) profile["firm"] = firm;
  ASSERT_TRUE(Profiles::write(profile, folder / ProfileFile::fileName(name)));
}

// Looks the entry up through the real listing, so its url and time are those of the file on disk.
// A missing name is reported with ADD_FAILURE, because the fatal ASSERT macros cannot be used in a
// function that returns a value; the caller then goes on with an empty entry.
Profiles::Entry libraryCommandsEntry(const test::TempFolder& folder, const std::string& name) {
  for (auto& entry : Profiles::library(folder.path()))
    if (entry.name == name) return entry;
  ADD_FAILURE() << "no entry " << name;
  return {};
}

std::vector<std::string> libraryCommandsNames(const test::TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : Profiles::library(folder.path())) names.push_back(entry.name);
  return names;
}

TEST(ProfileLibraryCommands, ProposedAndUniqueNamesSkipTakenFiles) {
  test::TempFolder folder("quova-library-commands");
  libraryCommandsWrite(folder, "Work");
  libraryCommandsWrite(folder, "Work 2");
  libraryCommandsWrite(folder, "My Profile");
  // With "Work" and "Work 2" on disk the next free name is "Work 3". No active profile and an
  // active "Previous Settings" both start from "My Profile", which is taken, so they give "My
  // Profile 2". "Site" is free and comes back unchanged.
  struct Case {
    std::optional<std::string> active;
    std::string proposed;
  } cases[] = {
      {"Work", "Work 3"},
      {std::nullopt, "My Profile 2"},
      {"Previous Settings", "My Profile 2"},
      {"Site", "Site"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileLibrary::proposedName(folder.path(), c.active), c.proposed);
  // Names that map to one file name are one name.
  EXPECT_TRUE(ProfileLibrary::taken(folder.path(), "  Work "));
  // The number is added to the whole name: a taken "Work 2" becomes "Work 2 2" and is not counted
  // up to "Work 3".
  EXPECT_EQ(ProfileLibrary::uniqueName(folder.path(), "Work 2"), "Work 2 2");
  EXPECT_EQ(ProfileLibrary::typedName("  Tower \t"), "Tower");
  EXPECT_EQ(ProfileLibrary::typedName(" \n "), std::nullopt);
}

TEST(ProfileLibraryCommands, StatusLineAndCheckMarkFollowTheActiveProfile) {
  test::FakeProfileHost host;
  auto& store = host.store();
  // Nothing is stored yet, so the firm and firm profile parts are left out of the line altogether
  // and do not show as blanks.
  EXPECT_EQ(ProfileLibrary::statusLine(store, "/lib"), "Active: none  ·  /lib");
  Profiles::setActiveName(host, "Tower");
  Profiles::setFirmName(store, "Acme");
  Profiles::setFirmProfilePath(host, "/srv/office.quova-profile.json");
  EXPECT_EQ(ProfileLibrary::statusLine(store, "/lib"),
            "Active: Tower · Acme  ·  Firm profile: /srv/office.quova-profile.json  ·  /lib");

  // Two rows share the active name on purpose: activeRow gives the first match, index 1, and gives
  // nothing when no profile is active.
  std::vector<Profiles::Entry> entries{{"Site", "", {}, {}}, {"Tower", "", {}, {}}, {"Tower", "", {}, {}}};
  EXPECT_EQ(ProfileLibrary::activeRow(entries, "Tower"), 1u);
  EXPECT_EQ(ProfileLibrary::activeRow(entries, std::nullopt), std::nullopt);
  EXPECT_EQ(ProfileLibrary::activeMark(entries[1], "Tower"), "✓");
  EXPECT_EQ(ProfileLibrary::activeMark(entries[0], "Tower"), "");
}

TEST(ProfileLibraryCommands, SaveCurrentWritesTheSetupAndMakesItActiveWithoutApplying) {
  test::TempFolder folder("quova-library-commands");
  test::FakeProfileHost host;
  Profiles::setFirmName(host.store(), "Acme");
  host.chest = {{{"name", "Cloud"}, {"type", "cloud"}, {"set", "Site"}}};
  // The firm comes from the store and the tools from the host's chest; the last argument hands
  // over a list of columns.
  ASSERT_TRUE(ProfileLibrary::saveCurrent(host, folder.path(), "Work", {{{"name", "Cost"}, {"col", "c1"}}}));
  auto saved = ProfileFile::read(folder / "Work.quova-profile.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["name"], "Work");
  EXPECT_EQ((*saved)["firm"], "Acme");
  EXPECT_EQ(ProfileFile::tools(*saved).size(), 1u);
  EXPECT_EQ(Profiles::activeName(host.store()), "Work");
  // The complete event list is one post, the one for the new active name. A shortcut reload or a
  // push to documents would show up here, which is how the test knows that nothing was applied.
  EXPECT_EQ(host.events, (std::vector<std::string>{"post QuovaProfileChanged"}));
}

TEST(ProfileLibraryCommands, SaveCurrentThatCannotWriteKeepsTheActiveProfile) {
  test::TempFolder folder("quova-library-commands");
  test::FakeProfileHost host;
  Profiles::setActiveName(host, "Tower");
  // Setting the active name has itself posted an event, which must be cleared before the final
  // check for an empty list can mean anything.
  host.events.clear();
  // The library's place is a file, so nothing can be written in it.
  folder.write("library", "not a folder");
  // The write has to succeed before the active name changes. In the other order, a failed save
  // would leave the settings naming a profile that has no file.
  EXPECT_FALSE(ProfileLibrary::saveCurrent(host, folder / "library", "Work", {}));
  EXPECT_EQ(Profiles::activeName(host.store()), "Tower");
  EXPECT_TRUE(host.events.empty()) << "nothing tells of a new active profile";
}

TEST(ProfileLibraryCommands, DuplicateNamesTheCopyAfterTheProfileAndKeepsTheActiveOne) {
  test::TempFolder folder("quova-library-commands");
  libraryCommandsWrite(folder, "Work", "Acme");
  const auto work = libraryCommandsEntry(folder, "Work");
  // Both copies are made from the same entry. The first takes "Work copy"; the second finds that
  // name in use and gets "Work copy 2". The call is given no host or store, so it has no handle
  // through which to change this host's active name.
  EXPECT_EQ(ProfileLibrary::duplicate(folder.path(), work), "Work copy");
  EXPECT_EQ(ProfileLibrary::duplicate(folder.path(), work), "Work copy 2");
  EXPECT_EQ(libraryCommandsNames(folder), (std::vector<std::string>{"Work", "Work copy", "Work copy 2"}));
  EXPECT_EQ(libraryCommandsEntry(folder, "Work copy 2").firm, "Acme");

  // The text is cut off after one brace, so the source cannot be read and no copy name is
  // returned.
  folder.write("Broken.quova-profile.json", "{");
  EXPECT_EQ(ProfileLibrary::duplicate(folder.path(), {"Broken", "", folder / "Broken.quova-profile.json", {}}),
            std::nullopt);
}

TEST(ProfileLibraryCommands, RenameOutcomesAndTheActiveName) {
  using Outcome = ProfileLibrary::RenameOutcome;
  test::TempFolder folder("quova-library-commands");
  test::FakeProfileHost host;
  libraryCommandsWrite(folder, "Work");
  libraryCommandsWrite(folder, "Site");
  Profiles::setActiveName(host, "Work");
  host.events.clear();

  // Renaming to the present name is reported as unchanged and not as taken, although a file of
  // that name exists. Neither outcome touches the folder or posts an event.
  EXPECT_EQ(ProfileLibrary::rename(host, folder.path(), libraryCommandsEntry(folder, "Work"), "Work"), Outcome::unchanged);
  EXPECT_EQ(ProfileLibrary::rename(host, folder.path(), libraryCommandsEntry(folder, "Work"), "Site"), Outcome::taken);
  EXPECT_EQ(libraryCommandsNames(folder), (std::vector<std::string>{"Site", "Work"}));
  EXPECT_TRUE(host.events.empty());

  // A full rename leaves the new file in place of the old one and moves the active name along,
  // with a single post. The entry is looked up again for each call, because an entry holds the
  // name and path from the time it was listed.
  EXPECT_EQ(ProfileLibrary::rename(host, folder.path(), libraryCommandsEntry(folder, "Work"), "Office"), Outcome::renamed);
  EXPECT_EQ(libraryCommandsNames(folder), (std::vector<std::string>{"Office", "Site"}));
  EXPECT_FALSE(fs::exists(folder / "Work.quova-profile.json"));
  EXPECT_EQ(Profiles::activeName(host.store()), "Office");
  EXPECT_EQ(host.events, (std::vector<std::string>{"post QuovaProfileChanged"}));

  // Renaming a profile that is not the active one leaves the active name alone.
  EXPECT_EQ(ProfileLibrary::rename(host, folder.path(), libraryCommandsEntry(folder, "Site"), "Yard"), Outcome::renamed);
  EXPECT_EQ(Profiles::activeName(host.store()), "Office");

  // The beep marks outcomes where something went wrong. Keeping the same name is not one of them.
  for (auto outcome : {Outcome::unreadable, Outcome::taken, Outcome::failed, Outcome::notRemoved})
    EXPECT_TRUE(ProfileLibrary::beeps(outcome));
  EXPECT_FALSE(ProfileLibrary::beeps(Outcome::unchanged));
  EXPECT_FALSE(ProfileLibrary::beeps(Outcome::renamed));
}

TEST(ProfileLibraryCommands, ARenameThatCannotBeWrittenKeepsTheActiveName) {
  using Outcome = ProfileLibrary::RenameOutcome;
  test::TempFolder folder("quova-library-commands");
  test::FakeProfileHost host;
  libraryCommandsWrite(folder, "Work");
  Profiles::setActiveName(host, "Work");
  const auto work = libraryCommandsEntry(folder, "Work");
  // A library folder that has gone cannot take the renamed file.
  EXPECT_EQ(ProfileLibrary::rename(host, folder / "gone", work, "Office"), Outcome::failed);
  EXPECT_TRUE(fs::exists(work.url));
  EXPECT_EQ(Profiles::activeName(host.store()), "Work");

  // Here the target folder is fine but the source is not JSON, which gives a different outcome
  // from a failed write.
  folder.write("Broken.quova-profile.json", "not json");
  EXPECT_EQ(ProfileLibrary::rename(host, folder.path(), {"Broken", "", folder / "Broken.quova-profile.json", {}}, "Fixed"),
            Outcome::unreadable);
}

TEST(ProfileLibraryCommands, DeleteTrashesTheFileAndForgetsTheActiveNameOnlyOnceMoved) {
  test::TempFolder folder("quova-library-commands");
  test::FakeProfileHost host;
  libraryCommandsWrite(folder, "Work");
  libraryCommandsWrite(folder, "Site");
  Profiles::setActiveName(host, "Work");
  std::vector<fs::path> trashed;
  // Takes the place of the desktop's Trash. The returned bool tells remove whether the file has
  // gone; fs::remove gives true when it deleted something.
  auto trash = [&](const fs::path& file) {
    trashed.push_back(file);
    return fs::remove(file);
  };
  // Site is not the active profile, so removing it leaves "Work" active. Removing Work itself then
  // clears the name, and the status line goes back to "none".
  EXPECT_TRUE(ProfileLibrary::remove(host, libraryCommandsEntry(folder, "Site"), trash));
  EXPECT_EQ(Profiles::activeName(host.store()), "Work");
  EXPECT_TRUE(ProfileLibrary::remove(host, libraryCommandsEntry(folder, "Work"), trash));
  EXPECT_EQ(Profiles::activeName(host.store()), std::nullopt);
  EXPECT_EQ(ProfileLibrary::statusLine(host.store(), "/lib"), "Active: none  ·  /lib");
  EXPECT_EQ(trashed, (std::vector<fs::path>{folder / "Site.quova-profile.json", folder / "Work.quova-profile.json"}));
  EXPECT_TRUE(libraryCommandsNames(folder).empty());
  // A file that could not be moved to the Trash stays the active profile.
  libraryCommandsWrite(folder, "Yard");
  Profiles::setActiveName(host, "Yard");
  // The callback refuses, so remove returns false, and both the file and the active name stay as
  // they were.
  EXPECT_FALSE(ProfileLibrary::remove(host, libraryCommandsEntry(folder, "Yard"), [](const fs::path&) { return false; }));
  EXPECT_EQ(Profiles::activeName(host.store()), "Yard");
  EXPECT_EQ(libraryCommandsNames(folder), (std::vector<std::string>{"Yard"}));
}

}  // namespace
}  // namespace quova
