// The standards dry run: a profile applied to the scratch settings of this executable, then one report
// line of sorted compact JSON; styles tried against the locks; an unreadable profile fails out loud.
#include <gtest/gtest.h>

#include "StandardsTestSupport.hpp"
#include "core/standards/StandardsDry.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

using namespace quova;

namespace {

// The profile host of the application, over this executable's settings.
class StdDryHost : public test::FakeProfileHost {
 public:
  // The fake writes to the same store that the Settings and Standards calls below work on, so what
  // a run applies is what its report reads back.
  StdDryHost() : FakeProfileHost(Settings::store()) {}
  std::vector<Json> toolChest() override { return Settings::toolChest(); }
  void setToolChest(const std::vector<Json>& entries) override { Settings::setToolChest(entries); }
  // Hands over to the real install, so a run can leave a standard behind for
  // Standards::installed() to see.
  std::vector<std::string> installStandard(const Json& standard, const std::string& from, const Json& profile) override {
    return Standards::install(standard, from, profile);
  }
  std::optional<std::vector<std::string>> standardStatusValues() override { return Standards::statusValues(); }
};

// Built from the source folder, so the tests do not depend on the working directory. The values
// expected in the first test are those of this fixture, and the two must change together.
const std::filesystem::path kStdDryOffice =
    std::filesystem::path(QUOVA_SOURCE_DIR) / "tests/fixtures/office-standard.quova-profile.json";

// The report of a run that succeeded.
Json stdDryReport(const Standards::DryRun& run) {
  // These checks do not stop the test. A line that is no JSON object is reported with its full
  // text, and one that does not parse gives the caller an empty object.
  EXPECT_EQ(run.status, 0) << run.line;
  EXPECT_TRUE(run.line.starts_with("[standards] {")) << run.line;
  auto report = json::parse(run.line.substr(std::string_view("[standards] ").size()));
  EXPECT_TRUE(report && report->is_object()) << run.line;
  return report.value_or(Json::object());
}

// The test framework builds a new fixture for each test, so no two tests share a host. The
// settings behind it are shared by the executable, which is why a test that runs several profiles
// calls clear() itself.
class StandardsDryTest : public test::StandardsTest {
 protected:
  StdDryHost host;
};

}  // namespace

TEST_F(StandardsDryTest, TheOfficeProfileReportsItsChecksLocksAndPayload) {
  // Stroke and width are locked by the office standard and opacity is not, so one tried style
  // shows both a refusal and a change that passes.
  const auto run = Standards::dryRun(host, kStdDryOffice, R"({"pen":{"stroke":"#00FF00","width":5,"opacity":0.5}})");
  const Json report = stdDryReport(run);
  // Adding or removing a key of the report means changing this count.
  EXPECT_EQ(report.size(), 19u) << run.line;
  // Sorted keys at every level: the text is what sorted JSON writes.
  EXPECT_EQ(run.line, "[standards] " + json::containerText(report));

  // Subjects are limited to Door and Window, so Banana is not allowed.
  EXPECT_EQ(report["subjectCheck"], (Json{{"Banana", false}, {"Door", true}}));
  EXPECT_EQ(report["tried"]["pen"]["refused"], Json::array({"stroke", "width"}));
  // The locked keys go back to the standard's values: #00FF00 becomes #E00000 and width 5 becomes
  // 2. Color appears although it was not tried, and opacity keeps the tried 0.5.
  EXPECT_EQ(report["tried"]["pen"]["kept"],
            (Json{{"stroke", "#E00000"}, {"color", "#E00000"}, {"width", 2}, {"opacity", 0.5}}));
  // Each entry holds the refusal text of one attempted edit, and an empty string means that the
  // edit is allowed. Approved and Issued are refused because the statuses are None, Open and
  // Closed.
  const Json& edits = report["editCheck"];
  EXPECT_NE(edits["subjectBanana"], "");
  EXPECT_EQ(edits["subjectDoor"], "") << "door is Door, letter case aside";
  EXPECT_EQ(edits["keptOld"], "") << "an edit that keeps an old subject";
  EXPECT_NE(edits["statusApproved"], "");
  EXPECT_NE(edits["statusIssued"], "");
  EXPECT_EQ(report["source"], "Office");
  EXPECT_EQ(report["readout"], "Standards: Office");
  EXPECT_EQ(report["locks"], Json::array({"subjects", "statuses"}));
  EXPECT_EQ(report["tools"]["pen"]["locked"], Json::array({"color", "stroke", "width"}));
  // The three locked style keys come out as two option names, with none of its own for stroke.
  EXPECT_EQ(report["tools"]["pen"]["options"], Json::array({"colour", "width"}));
  EXPECT_EQ(report["statuses"], Json::array({"None", "Open", "Closed"}));
  EXPECT_EQ(report["statusMenu"], report["statuses"]);
  EXPECT_EQ(report["subjects"], Json::array({"Door", "Window"}));
  EXPECT_EQ(report["subjectsOpen"], false);
  EXPECT_EQ(report["headers"], Json::array({"Issue stamp"}));
  EXPECT_EQ(report["legends"], Json::array({"Door schedule"}));
  EXPECT_EQ(report["author"], (Json{{"example", "Tova P Wren"}, {"rule", "fullName"}}));
  // The page carries the rule only; the example name belongs to the report's own author entry.
  EXPECT_EQ(report["page"]["author"], (Json{{"rule", "fullName"}}));
  EXPECT_EQ(report["page"]["name"], "Office");
  EXPECT_EQ(report["page"]["subjects"]["values"], Json::array({"Door", "Window"}));
  EXPECT_TRUE(report["report"].is_array() && !report["report"].empty()) << report["report"].dump();
}

TEST_F(StandardsDryTest, AProfileWithoutStandardsOnFreshSettingsReportsNothingLocked) {
  test::TempFolder folder("quova-standards-dry");
  const auto file = folder.write("plain.quova-profile.json", R"({"format":"quova-profile","name":"Plain"})");
  const Json report = stdDryReport(Standards::dryRun(host, file, std::nullopt));
  EXPECT_EQ(report["source"], "");
  EXPECT_EQ(report["readout"], "");
  EXPECT_EQ(report["locks"], Json::array());
  EXPECT_EQ(report["tools"], Json::object());
  EXPECT_EQ(report["tried"], Json::object());
  // Without a subject list any subject may be typed, so each check below must come back empty.
  EXPECT_EQ(report["subjectsOpen"], true);
  for (const auto& [name, refusal] : report["editCheck"].items()) EXPECT_EQ(refusal, "") << name;
  // The author rule is present even when no standard sets it, with fullName as its default.
  EXPECT_EQ(report["page"], (Json{{"author", {{"rule", "fullName"}}}}));
  EXPECT_EQ(report["defaultScale"], nullptr);
}

TEST_F(StandardsDryTest, OnlyAnObjectOfStylesIsTried) {
  // A list, a style that is no object, text that does not parse, and a good pen beside a bad rect.
  // The last shows that one bad entry discards the whole attempt, pen included.
  for (const char* tried : {"[1]", R"({"pen":3})", "not json", R"({"pen":{"width":4},"rect":"red"})"}) {
    // Each round starts from empty settings, so the pen default checked below comes from this
    // round's run and not from an earlier one.
    clear();
    const Json report = stdDryReport(Standards::dryRun(host, kStdDryOffice, std::string(tried)));
    EXPECT_EQ(report["tried"], Json::object()) << tried;
    EXPECT_EQ(report["tools"]["pen"]["default"], (Json{{"stroke", "#E00000"}, {"color", "#E00000"}, {"width", 2}}))
        << tried << ": the standard's pen, untouched";
  }
}

TEST_F(StandardsDryTest, AnUnreadableProfileEndsWithItsErrorAndStatusOne) {
  test::TempFolder folder("quova-standards-dry");
  const struct {
    // The first path is only named and never written, so the file does not exist. The second file
    // exists but its JSON breaks off after the first key.
    std::filesystem::path file;
  } cases[] = {{folder / "missing.quova-profile.json"}, {folder.write("bad.quova-profile.json", "{\"format\":")}};
  for (const auto& c : cases) {
    const auto run = Standards::dryRun(host, c.file, std::nullopt);
    EXPECT_TRUE(run.line.starts_with("[standards] error ")) << run.line;
    EXPECT_EQ(run.status, 1);
  }
  // Neither failed run may leave a standard behind.
  EXPECT_FALSE(Standards::installed());
}
