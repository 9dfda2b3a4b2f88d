/*
 * Follows a profile from another program on its way in: the file is recognised by its extension,
 * the drawing engine's answer is turned into a profile object or an error, and the result is
 * described in a few lines of text. The answer has to be a JSON string whose text is itself a JSON
 * object. The summary relies on a report stored inside the profile under its own key, and a
 * profile without that key gets an empty summary. The tests are tables of plain values, so no file
 * is opened and no engine runs.
 */
#include <gtest/gtest.h>

#include "core/profiles/RevuProfiles.hpp"

namespace quova {
namespace {

// Only the last extension counts, so Office.bpx.zip is refused, and a file merely called bpx has
// no extension at all.
TEST(RevuProfilesFile, RecognisedByItsExtensionInAnyCase) {
  struct {
    const char* path;
    bool revu;
  } cases[]{{"/a/Office.bpx", true}, {"/a/Office.BPX", true}, {"Office.Bpx", true},
            {"/a/Office.bpx.zip", false}, {"/a/bpx", false}, {"/a/Office.quova-profile.json", false}};
  for (const auto& c : cases) EXPECT_EQ(RevuProfiles::isRevuProfile(c.path), c.revu) << c.path;
}

// The checks run in order. With no value, the engine's error is shown after the file name. A value
// that isn't a string holding a JSON object counts as unreadable, even an object with the right
// format. A non-empty error member is then passed on as it stands, without the file name, and last
// comes the format.
TEST(RevuProfilesAnswer, RefusesAnythingButAProfileObject) {
  struct {
    const char* label;
    std::optional<Json> value;
    std::optional<std::string> error;
    std::string message;
  } cases[]{
      {"no value, engine error", std::nullopt, "TypeError: boom", "“Office.bpx”: TypeError: boom"},
      {"no value, no error", std::nullopt, std::nullopt, "“Office.bpx”: the drawing view couldn't read it."},
      {"not a string", Json{{"format", "quova-profile"}}, std::nullopt,
       "“Office.bpx”: the drawing view couldn't read it."},
      {"not JSON", Json("{oops"), std::nullopt, "“Office.bpx”: the drawing view couldn't read it."},
      {"an array", Json("[1]"), std::nullopt, "“Office.bpx”: the drawing view couldn't read it."},
      {"the engine's own error", Json(R"({"error":"Not a Revu profile: no tool sets."})"), std::nullopt,
       "Not a Revu profile: no tool sets."},
      {"empty error, no format", Json(R"({"error":""})"), std::nullopt, "“Office.bpx” isn't a Quova PDF profile."},
      {"another format", Json(R"({"format":"revu"})"), std::nullopt, "“Office.bpx” isn't a Quova PDF profile."},
  };
  for (const auto& c : cases) {
    auto result = RevuProfiles::answer(c.value, c.error, "Office.bpx");
    // This has to stop the test, because the lines below read error(), which a successful result
    // doesn't have.
    ASSERT_FALSE(result) << c.label;
    EXPECT_EQ(result.error().message, c.message) << c.label;
    EXPECT_EQ(result.error().domain, "Quova");
    EXPECT_EQ(result.error().code, 2);
  }
}

// The empty error member is there on purpose: its presence alone must not refuse a profile.
TEST(RevuProfilesAnswer, AcceptsTheWholeProfileObject) {
  auto result = RevuProfiles::answer(Json(R"({"error":"","format":"quova-profile","name":"Office"})"), std::nullopt,
                                     "Office.bpx");
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["name"], "Office");
  EXPECT_EQ(RevuProfiles::unreadable("Office.bpx"), "Couldn't read “Office.bpx”.");
}

// The members are merged at the top level, beside the report, because the columns and views are
// counted from the profile itself and not from the report.
Json revuProfile(const Json& report, const Json& members = Json::object()) {
  Json profile = {{"format", "quova-profile"}, {"revu", report}};
  profile.update(members);
  return profile;
}

// The names run from T1 upwards, so the expected text shows which entries the cut keeps.
Json revuSkipped(int count) {
  Json skipped = Json::array();
  for (int i = 1; i <= count; ++i) skipped.push_back({{"name", "T" + std::to_string(i)}, {"reason", "r"}});
  return skipped;
}

// Entries without a usable name are left out of the counts: four tool sets, one with an empty name
// and one with only an id, give "2 tool sets". A list of the wrong type reads as empty. Only the
// first view is named, even when there are two.
TEST(RevuProfilesSummary, ReportsWhatWasReadCarriedAndSkipped) {
  struct {
    const char* label;
    Json profile;
    std::string expected;
  } cases[]{
      {"not from a Revu file", {{"format", "quova-profile"}, {"name", "Tower"}}, ""},
      {"the three lines",
       revuProfile({{"file", "Office.bpx"},
                    {"toolSets", {{{"name", "Site"}}, {{"name", "Punch"}}, {{"name", ""}}, {{"id", 3}}}},
                    {"notCarried", {"Hatch patterns", "", 4}},
                    {"skipped", {{{"name", "Hatch"}, {"reason", "unsupported type"}}}}},
                   {{"columns", Json::array({{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}})}}),
       "Read from the Revu profile “Office.bpx”: 2 tool sets (Site, Punch), 3 custom columns.\n"
       "Not carried: Hatch patterns.\n"
       "Tools not imported (1): Hatch (unsupported type)"},
      {"singular forms, a view and notes",
       revuProfile({{"file", "A.bpx"}, {"toolSets", {{{"name", "Site"}}}}, {"notes", {"First note.", "", "Second."}}},
                   {{"columns", Json::array({{{"name", "A"}}})},
                    {"views", Json::array({{{"name", "Open items"}}, {{"name", "Other"}}})}}),
       "Read from the Revu profile “A.bpx”: 1 tool set (Site), 1 custom column, the view “Open items”.\n"
       "First note.\nSecond."},
      {"nothing carried, no file", revuProfile({{"toolSets", "x"}}),
       "Read from the Revu profile “”: nothing Quova PDF carries."},
      {"eight skipped", revuProfile({{"file", "S.bpx"}, {"skipped", revuSkipped(8)}}),
       "Read from the Revu profile “S.bpx”: nothing Quova PDF carries.\n"
       "Tools not imported (8): T1 (r), T2 (r), T3 (r), T4 (r), T5 (r), T6 (r), T7 (r), T8 (r)"},
      {"nine skipped", revuProfile({{"file", "S.bpx"}, {"skipped", revuSkipped(9)}}),
       "Read from the Revu profile “S.bpx”: nothing Quova PDF carries.\n"
       "Tools not imported (9): T1 (r), T2 (r), T3 (r), T4 (r), T5 (r), T6 (r), T7 (r), T8 (r), …"},
      {"a skipped tool without name or reason still counts", revuProfile({{"file", "S.bpx"}, {"skipped", {Json::object()}}}),
       "Read from the Revu profile “S.bpx”: nothing Quova PDF carries.\nTools not imported (1):  ()"},
  };
  // The list of skipped tools stops after eight names. With nine, T9 gives way to an ellipsis,
  // while the number in brackets stays 9.
  for (const auto& c : cases) EXPECT_EQ(RevuProfiles::summary(c.profile), c.expected) << c.label;
}

}  // namespace
}  // namespace quova
