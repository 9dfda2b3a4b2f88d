// Following the firm's profile: when a check applies the file, what it applies, and what it keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "core/profiles/FirmProfile.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using FirmKind = Profiles::FirmResult::Kind;

// A shared drive in memory: each file's time and bytes.
struct FirmDrive {
  // The time is in seconds with a fraction, the same unit as the applied time kept in the host's
  // store.
  std::map<fs::path, std::pair<double, std::string>> files;
  // Counts each call to contents, failed ones included, so a test can tell whether a check opened
  // the file or stopped at its time.
  int reads = 0;

  // Both lambdas capture this, so the result must not outlive the drive. In return, files added or
  // changed after the call are still seen through it.
  Profiles::FirmAccess access() {
    Profiles::FirmAccess a;
    a.modified = [this](const fs::path& file) -> std::optional<double> {
      auto it = files.find(file);
      if (it == files.end()) return std::nullopt;
      return it->second.first;
    };
    a.contents = [this](const fs::path& file) -> std::expected<std::string, ProfileError> {
      ++reads;
      auto it = files.find(file);
      if (it == files.end()) return std::unexpected(ProfileError{"system", 2, "No such file or directory"});
      return it->second.second;
    };
    return a;
  }
};

// The column shares its col, c1, with one the merge test puts in the host, and the tool belongs to
// the set Site, which that host also has. The signature is there to show that it does not get
// through.
const std::string kFirmOffice = R"({"format": "quova-profile", "name": "Office", "firm": "Acme",
  "columns": [{"name": "Trade", "col": "c1"}],
  "signatures": [{"name": "J. Doe", "type": "snapshot", "set": "Signatures",
                  "preset": {"image": "data:image/png;base64,iVBORw0KGgo="}}],
  "toolChest": {"tools": [{"name": "New cloud", "type": "cloud", "set": "Site"}]}})";

class FirmProfileCheck : public ::testing::Test {
 protected:
  // The access is made anew for each check, but it reads the same drive, so the read count adds up
  // over a test.
  Profiles::FirmResult check() { return Profiles::launchCheck(host, library.path(), drive.access(), "/home/ann"); }
  bool backedUp() const { return fs::exists(library / "Previous Settings.quova-profile.json"); }

  test::FakeProfileHost host;
  test::TempFolder library{"quova-firm-library"};
  FirmDrive drive;
};

TEST_F(FirmProfileCheck, TheFileIsAppliedOnlyWhenItsTimeMovedPastTheAppliedOne) {
  struct Case {
    const char* what;
    std::optional<std::string> path;
    // The file's time is 1700000000.25. Against 1700000000.2496 it is 0.4 ms later, which counts
    // as the same time; against 1700000000.249 it is 1 ms later and the file is applied. A stored
    // time of 0 stands for never applied.
    double applied;
    FirmKind kind;
  } cases[] = {
      {"no path", std::nullopt, 0, FirmKind::none},
      {"an empty path", "", 0, FirmKind::none},
      {"a missing file", "/srv/gone.quova-profile.json", 0, FirmKind::missing},
      {"the same time", "/srv/office.json", 1700000000.25, FirmKind::upToDate},
      {"under half a millisecond later", "/srv/office.json", 1700000000.2496, FirmKind::upToDate},
      {"a stored time later than the file", "/srv/office.json", 1800000000, FirmKind::upToDate},
      {"first check", "/srv/office.json", 0, FirmKind::applied},
      {"a millisecond later", "/srv/office.json", 1700000000.249, FirmKind::applied},
      {"under the home folder", "~/office.json", 0, FirmKind::applied},
  };
  drive.files["/srv/office.json"] = {1700000000.25, kFirmOffice};
  // The drive has no key with a tilde, so the home folder case finds this entry only if ~ is
  // expanded to /home/ann first.
  drive.files["/home/ann/office.json"] = {1700000000.25, kFirmOffice};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one host, and an applied case leaves its time in the store, so both values
    // are set again before each check.
    Profiles::setFirmProfilePath(host, c.path);
    Profiles::setFirmProfileApplied(host.store(), c.applied);
    const auto result = check();
    EXPECT_EQ(result.kind, c.kind);
    if (c.kind == FirmKind::applied) {
      EXPECT_EQ(result.text, "Office");
      // What is stored is the file's own time, not the time of the check; the next check compares
      // against it.
      EXPECT_EQ(Profiles::firmProfileApplied(host.store()), 1700000000.25);
    } else {
      // Any other outcome leaves the stored time alone, even when it is later than the file's.
      EXPECT_EQ(Profiles::firmProfileApplied(host.store()), c.applied);
    }
  }
}

TEST_F(FirmProfileCheck, TwoChecksApplyOnceAndTheAppliedLineIsPrintedOnlyThen) {
  drive.files["/srv/office.json"] = {1700000000.5, kFirmOffice};
  Profiles::setFirmProfilePath(host, "/srv/office.json");
  const auto first = check();
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(first, (Profiles::FirmResult{FirmKind::applied, "Office"}));
  EXPECT_EQ(Profiles::firmAppliedLine(first), "[profile] firm profile applied: Office\n");
  const auto second = check();
  EXPECT_EQ(second.kind, FirmKind::upToDate);
  EXPECT_EQ(Profiles::firmAppliedLine(second), "");
  // The second check was settled by the time alone, without reading the file again.
  EXPECT_EQ(drive.reads, 1);
  // A newer time stamp applies the same contents again.
  drive.files["/srv/office.json"].first += 60;
  EXPECT_EQ(check().kind, FirmKind::applied);
}

TEST_F(FirmProfileCheck, AppliedProfilesLeaveSignaturesAndMergeTheRest) {
  // Tools merge by set: the profile brings a Site set, so Old cloud gives way to New cloud, while
  // Personal is not in the profile and keeps Mine.
  host.chest = {{{"name", "Old cloud"}, {"type", "cloud"}, {"set", "Site"}},
                {{"name", "Mine"}, {"type", "line"}, {"set", "Personal"}}};
  Profiles::setColumns(host.store(), {{{"name", "Cost"}, {"col", "c1"}}});
  drive.files["/srv/office.json"] = {1700000000, kFirmOffice};
  Profiles::setFirmProfilePath(host, "/srv/office.json");
  ASSERT_EQ(check().kind, FirmKind::applied);

  std::vector<std::string> chest;
  for (const auto& entry : host.chest) chest.push_back(entry.value("name", "?"));
  // The Site set is updated, the Personal set stays, and no signature arrives.
  EXPECT_EQ(chest, (std::vector<std::string>{"Mine", "New cloud"}));
  std::vector<std::string> columns;
  for (const auto& column : Profiles::columns(host.store())) columns.push_back(column.value("name", ""));
  // Sharing the col c1 does not make Trade replace Cost; the host's own column stays and comes
  // first.
  EXPECT_EQ(columns, (std::vector<std::string>{"Cost", "Trade"}));
  EXPECT_EQ(Profiles::activeName(host.store()), "Office");
  EXPECT_TRUE(backedUp());
  // Applying also leaves a copy in the library, named after the profile and still carrying its
  // firm.
  auto copy = ProfileFile::read(library / "Office.quova-profile.json");
  ASSERT_TRUE(copy);
  EXPECT_EQ((*copy)["firm"], "Acme");
}

TEST_F(FirmProfileCheck, AnUnnamedProfileIsKeptAsFirmAndReportedByItsFileName) {
  // The name is a number, not a string, so it counts as no name. The profile still applies, with
  // Firm as the name of the library copy.
  drive.files["/srv/acme.quova-profile.json"] = {1700000000, R"({"format": "quova-profile", "name": 7})"};
  Profiles::setFirmProfilePath(host, "/srv/acme.quova-profile.json");
  EXPECT_EQ(check(), (Profiles::FirmResult{FirmKind::applied, "acme.quova-profile.json"}));
  EXPECT_TRUE(fs::exists(library / "Firm.quova-profile.json"));
}

TEST_F(FirmProfileCheck, AnUnreadableFileChangesNothingAndIsTriedAgain) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: the file cannot be read
    // An empty message means the wording is not pinned down, only that there is some text.
    std::string message;
  } cases[] = {
      {"not JSON", "{\"format\": ", ""},
      {"another format", R"({"format": "quova-tools"})", "“office.json” isn't a Quova PDF profile."},
      {"a read error", std::nullopt, "No such file or directory"},
  };
  Profiles::setFirmProfilePath(host, "/srv/office.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Profiles::FirmAccess access = drive.access();
    // The read error case gets an entry too, because without a time the check would end as missing
    // and never try to read.
    drive.files["/srv/office.json"] = {1700000000, c.bytes.value_or("")};
    if (!c.bytes)
      access.contents = [](const fs::path&) -> std::expected<std::string, ProfileError> {
        return std::unexpected(ProfileError{"system", 2, "No such file or directory"});
      };
    // Setting the path or an earlier case may have left events, and the test is about those of
    // this check alone.
    host.events.clear();
    const auto result = Profiles::launchCheck(host, library.path(), access, "/home/ann");
    EXPECT_EQ(result.kind, FirmKind::unreadable);
    EXPECT_FALSE(result.text.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(result.text, c.message);
    }
    EXPECT_FALSE(backedUp());
    // The stored time stays 0, so the file still counts as new and the next check tries it again.
    EXPECT_EQ(Profiles::firmProfileApplied(host.store()), 0);
    EXPECT_EQ(Profiles::activeName(host.store()), std::nullopt);
    EXPECT_TRUE(host.events.empty());
  }
  drive.files["/srv/office.json"] = {1700000001, kFirmOffice};
  EXPECT_EQ(check().kind, FirmKind::applied);
}

TEST_F(FirmProfileCheck, ADeveloperRunAppliesWithoutKeepingPreviousSettings) {
  host.dev = true;
  drive.files["/srv/office.json"] = {1700000000, kFirmOffice};
  Profiles::setFirmProfilePath(host, "/srv/office.json");
  EXPECT_EQ(check().kind, FirmKind::applied);
  // The file is applied as usual; only the copy of the previous settings is skipped.
  EXPECT_FALSE(backedUp());
}

TEST_F(FirmProfileCheck, TheLocalReaderTakesTheTimeToTheMicrosecond) {
  // This real folder hides the fixture's in-memory drive of the same name.
  test::TempFolder drive("quova-firm-drive");
  const auto file = drive.write("office.json", kFirmOffice);
  // An hour back keeps the stamp well apart from the moment of writing, so a reader that returned
  // the current time would be about 3600 seconds off.
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto stamp = std::chrono::time_point_cast<std::chrono::microseconds>(when) + std::chrono::microseconds(250);
  fs::last_write_time(file, stamp);
  auto access = Profiles::localFirmAccess();
  auto modified = access.modified(file);
  ASSERT_TRUE(modified);
  // The file clock may count from another epoch than the system clock, so the stamp is converted
  // before it is turned into seconds.
  const double expected =
      std::chrono::duration<double>(std::chrono::file_clock::to_sys(stamp).time_since_epoch()).count();
  // A double near 1.7 billion has steps of about 0.00000024, which leaves room for microseconds
  // but little more.
  EXPECT_NEAR(*modified, expected, 1e-6);
  EXPECT_EQ(access.contents(file), kFirmOffice);
  // An absent file comes back as an empty result from both functions, not as an exception.
  EXPECT_FALSE(access.modified(drive / "absent.json"));
  EXPECT_FALSE(access.contents(drive / "absent.json"));
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

TEST(FirmProfileRows, ShowTheActiveProfileAndTheFollowedFile) {
  struct Case {
    const char* what;
    std::optional<std::string> active, firm, path;
    // Filled by position: the active text and whether it is muted, the firm text and whether it is
    // muted, its tip, then whether clearing is enabled and the tip for that.
    Profiles::FirmRows rows;
  } cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt,
       {"None (File ▸ Profiles)", true, "None", true, "", false, "No firm profile is set"}},
      {"an active profile of a firm", "Tower", "Acme", std::nullopt,
       {"Tower · Acme", false, "None", true, "", false, "No firm profile is set"}},
      {"a file under the home folder", "Office", std::nullopt, "/home/ann/Shared/office.json",
       {"Office", false, "~/Shared/office.json", false, "/home/ann/Shared/office.json", true,
        "Stop following the firm profile"}},
      {"a file elsewhere", std::nullopt, std::nullopt, "/home/annie/office.json",
       {"None (File ▸ Profiles)", true, "/home/annie/office.json", false, "/home/annie/office.json", true,
        "Stop following the firm profile"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host for each case keeps a name or path from carrying over to the next.
    test::FakeProfileHost host;
    Profiles::setActiveName(host, c.active);
    Profiles::setFirmName(host.store(), c.firm);
    Profiles::setFirmProfilePath(host, c.path);
    // The home folder is passed with a trailing slash and still shortens /home/ann/Shared to
    // ~/Shared. /home/annie begins with the same letters but is another folder, so it is shown in
    // full.
    const auto rows = Profiles::firmRows(host.store(), "/home/ann/");
    EXPECT_EQ(rows.active, c.rows.active);
    EXPECT_EQ(rows.activeMuted, c.rows.activeMuted);
    EXPECT_EQ(rows.firm, c.rows.firm);
    EXPECT_EQ(rows.firmMuted, c.rows.firmMuted);
    // The tip keeps the full path even where the row shows the short one.
    EXPECT_EQ(rows.firmTip, c.rows.firmTip);
    EXPECT_EQ(rows.clearEnabled, c.rows.clearEnabled);
    EXPECT_EQ(rows.clearTip, c.rows.clearTip);
  }
}

}  // namespace
}  // namespace quova
