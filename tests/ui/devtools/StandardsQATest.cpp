// The firm-standards capture aid on the real Profiles window: the demo profile written into a private
// folder (or the one the run names), the section shown on it, the editor opened on the Text tool's
// style or on the status values, and the capture that pictures, audits and closes what was opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/devtools/StandardsQA.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/profiles/ManageProfilesWindow.hpp"
#include "app/profiles/StandardItemEditor.hpp"
#include "app/profiles/StandardsSection.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/devtools/StandardsQADemo.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;

namespace {

namespace fs = std::filesystem;

std::string stdQaBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class StandardsQAUi : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }

  void SetUp() override {
    ::unsetenv("QUOVA_PROFILES_DIR");
    Profiles::setDirectoryOverride(std::nullopt);
    test::ShellTest::SetUp();
  }
  void TearDown() override {
    if (auto* manage = ManageProfilesWindow::current()) {
      if (auto* s = StandardsSection::in(manage->window()))
        if (auto* editor = s->editor()) editor->cancel();
      test::pump(0.1);
      manage->window().set_visible(false);
    }
    test::ShellTest::TearDown();
    if (auto made = Profiles::directoryOverride();
        made && made->filename().string().starts_with("quova-standards-")) {
      std::error_code ignored;
      fs::remove_all(*made, ignored);
    }
    Profiles::setDirectoryOverride(std::nullopt);
    ::unsetenv("QUOVA_PROFILES_DIR");
  }

  fs::path demoFile() { return Profiles::directory() / ProfileFile::fileName(StandardsQADemo::profileName); }

  // Runs the aid's open step and waits until the Profiles window shows the demo profile's standard.
  StandardsSection* shown(const std::string& id) {
    StandardsQA::show(id);
    auto* manage = ManageProfilesWindow::current();
    if (!manage) return nullptr;
    auto* section = StandardsSection::in(manage->window());
    const bool settled = test::runUntil(
        [&] {
          return manage->window().get_mapped() && section &&
                 json::str(section->profile(), "name") == std::string(StandardsQADemo::profileName);
        },
        10);
    return settled ? section : nullptr;
  }

  std::string captured(const std::string& path, const std::string& audit) {
    testing::internal::CaptureStderr();
    StandardsQA::capture(path, audit);
    // What is not drawn yet is pictured on a later try; the capture ends by hiding the window.
    test::runUntil(
        [] {
          auto* manage = ManageProfilesWindow::current();
          return !manage || !manage->window().get_visible();
        },
        10);
    return testing::internal::GetCapturedStderr();
  }

  test::TempFolder pictures{"quova-standards-qa"};
};

TEST_F(StandardsQAUi, WithoutANamedFolderTheDemoGoesToAPrivateFolderAndTheEnvironmentStaysUnset) {
  auto* section = shown("standards");
  ASSERT_NE(section, nullptr);

  const auto folder = Profiles::directoryOverride();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->filename().string().starts_with("quova-standards-")) << *folder;
  EXPECT_EQ(folder->parent_path(), fs::path(g_get_tmp_dir()));
  struct stat facts {};
  ASSERT_EQ(::stat(folder->c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
  EXPECT_EQ(g_getenv("QUOVA_PROFILES_DIR"), nullptr);

  // The window lists that folder, with the demo profile selected and its standard in the section.
  auto* manage = ManageProfilesWindow::current();
  EXPECT_NE(std::string(manage->status().get_text()).find(folder->string()), std::string::npos);
  ASSERT_TRUE(manage->selected().has_value());
  EXPECT_EQ(manage->entries()[*manage->selected()].url, *folder / "Veltrane Standard.quova-profile.json");
  EXPECT_EQ(manage->entries()[*manage->selected()].firm, "Veltrane Architects");
  EXPECT_EQ(section->profile()["standards"], StandardsQADemo::demo());
  std::vector<std::string> tools;
  for (const auto& row : section->rows())
    if (row.kind == StandardsSection::Row::Kind::tool) tools.push_back(row.text);
  std::sort(tools.begin(), tools.end());
  EXPECT_EQ(tools, (std::vector<std::string>{"cloud", "measureLength", "text"}));

  // A second run of the step in the same process keeps to the same private folder.
  ASSERT_NE(shown("standards"), nullptr);
  EXPECT_EQ(Profiles::directoryOverride(), folder);
}

TEST_F(StandardsQAUi, WithANamedFolderTheDemoReplacesItsFileThereAndTheVariableStays) {
  test::TempFolder library{"quova-standards-given"};
  ::setenv("QUOVA_PROFILES_DIR", library.path().c_str(), 1);
  const fs::path file = library / "Veltrane Standard.quova-profile.json";
  std::ofstream(file) << R"({"format": "quova-profile", "name": "Veltrane Standard", "firm": "Old"})";

  ASSERT_NE(shown("standards"), nullptr);
  EXPECT_EQ(Profiles::directoryOverride(), std::nullopt);
  EXPECT_STREQ(g_getenv("QUOVA_PROFILES_DIR"), library.path().c_str());
  auto written = ProfileFile::read(file);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(json::str(*written, "firm"), "Veltrane Architects");
  EXPECT_EQ((*written)["standards"], StandardsQADemo::demo());
}

TEST_F(StandardsQAUi, EachIdOpensItsStateAndTheCapturePicturesAuditsAndClosesIt) {
  struct Case {
    std::string id;
    std::optional<StandardsSection::Row> row;  // the row the editor opens on; none: the window alone
  };
  const std::vector<Case> cases = {
      {"standards", std::nullopt},
      {"standardsedit", StandardsSection::Row{StandardsSection::Row::Kind::tool, "text", StandardItem::toolStyles}},
      {"standardslist", StandardsSection::Row{StandardsSection::Row::Kind::item, "", StandardItem::statuses}},
      {"standardsother", std::nullopt},  // any other id: the window, audited under that id
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto* section = shown(c.id);
    ASSERT_NE(section, nullptr);
    auto& window = ManageProfilesWindow::current()->window();
    const std::string before = stdQaBytes(demoFile());
    if (c.row) {
      ASSERT_TRUE(test::runUntil([&] { return section->editor() && section->editor()->sheet().get_mapped(); }, 10));
      ASSERT_TRUE(section->selected().has_value());
      EXPECT_EQ(section->rows()[*section->selected()], *c.row);
      EXPECT_EQ(section->editor()->item(), c.row->item);
      EXPECT_EQ(Sheet::shownBy(window), &section->editor()->sheet());
      // Drawn once, as it is by the time a screenshot run captures it.
      const std::string probe = (pictures / "drawn.png").string();
      EXPECT_TRUE(
          test::runUntil([&] { return ScreenshotRun::capture(section->editor()->sheet(), probe).has_value(); }, 5));
    } else {
      // The editor step is never scheduled: nothing opens once its time has passed.
      test::pump(StandardsQADemo::editorDelay + 0.3);
      EXPECT_EQ(section->editor(), nullptr);
    }

    const std::string out = (pictures / (c.id + ".png")).string();
    const std::string lines = captured(out, c.id);
    const std::string picture = (pictures / (c.id + "-sheet.png")).string();
    EXPECT_NE(lines.find("[screenshot] " + picture + " "), std::string::npos) << lines;
    EXPECT_TRUE(fs::exists(picture)) << lines;
    EXPECT_NE(lines.find("[dialog-ax] " + c.id + " "), std::string::npos) << lines;
    if (c.row) {
      EXPECT_NE(lines.find("[dialog-ax] " + c.id + " default \"Done\""), std::string::npos) << lines;
      EXPECT_TRUE(test::runUntil([&] { return Sheet::shownBy(window) == nullptr; }, 5));
    }
    EXPECT_FALSE(window.get_visible());
    // Ended without Done: the profile file is as the aid wrote it.
    test::pump(0.1);
    EXPECT_EQ(stdQaBytes(demoFile()), before);

    // Nothing open any more: the one line, nothing pictured.
    fs::remove(picture);
    EXPECT_EQ(captured(out, c.id), std::string(StandardsQADemo::noWindowLine) + "\n");
    EXPECT_FALSE(fs::exists(picture));
  }
}

TEST_F(StandardsQAUi, ACaptureAskedForInTheSameTurnAsTheWindowWaitsForItsLayout) {
  const std::string out = (pictures / "early.png").string();
  const std::string picture = (pictures / "early-sheet.png").string();
  testing::internal::CaptureStderr();
  StandardsQA::show("standards");
  StandardsQA::capture(out, "standards");
  auto* manage = ManageProfilesWindow::current();
  ASSERT_NE(manage, nullptr);
  const bool done = test::runUntil([&] { return !manage->window().get_visible() && fs::exists(picture); }, 10);
  const std::string lines = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(done) << lines;
  EXPECT_NE(lines.find("[screenshot] " + picture + " "), std::string::npos) << lines;
  EXPECT_EQ(lines.find("capture failed"), std::string::npos) << lines;
  EXPECT_NE(lines.find("[dialog-ax] standards ax elements "), std::string::npos) << lines;
}

}  // namespace
