// docs/developer-runs.md against the program: every launch flag it names is one the launch code reads,
// and every environment switch it names is read somewhere in the tree, so that the page and the
// program never drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/shell/LaunchFlagHelp.hpp"
#include "core/shell/LaunchFlags.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
const fs::path kSource = QUOVA_SOURCE_DIR;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The code spans of a Markdown text (between single backquotes, across line ends).
std::vector<std::string> codeSpans(const std::string& text) {
  std::vector<std::string> spans;
  for (size_t at = text.find('`'); at != std::string::npos;) {
    const size_t end = text.find('`', at + 1);
    if (end == std::string::npos) break;
    spans.push_back(text.substr(at + 1, end - at - 1));
    at = text.find('`', end + 1);
  }
  return spans;
}

// The "--" flags of the page's quova command lines: code spans that start with "quova", with a flag or
// with an environment switch. Spans of other programs (ctest, node, tesseract) keep their own flags.
std::set<std::string> quovaFlags(const std::string& text) {
  static const std::regex flag(R"((^|[^\w-])(--[a-z][a-z0-9-]*))");
  std::set<std::string> flags;
  for (const std::string& span : codeSpans(text)) {
    std::istringstream words(span);
    std::string first;
    words >> first;
    if (first != "quova" && !first.starts_with("--") && !first.starts_with("QUOVA_")) continue;
    for (std::sregex_iterator m(span.begin(), span.end(), flag), end; m != end; ++m) flags.insert((*m)[2].str());
  }
  return flags;
}

TEST(DeveloperRunsDoc, EveryFlagOfItsCommandLinesIsOneTheLaunchReads) {
  const std::string page = readText(kSource / "docs" / "developer-runs.md");
  ASSERT_FALSE(page.empty()) << "docs/developer-runs.md is there";
  const std::set<std::string> flags = quovaFlags(page);
  // The page's own first examples are read, so the reading of its command lines works.
  for (const char* named : {"--screenshot", "--help", "--sync-token", "--setindex", "--marks-only"})
    EXPECT_TRUE(flags.contains(named)) << named;
  for (const std::string& f : flags) EXPECT_TRUE(LaunchFlags::known(f)) << f << " is named on the page but not read";
}

// And the other way round: every flag that makes a developer run is told of on the page.
TEST(DeveloperRunsDoc, EveryFlagThatMakesADeveloperRunIsOnThePage) {
  const std::set<std::string> flags = quovaFlags(readText(kSource / "docs" / "developer-runs.md"));
  for (std::string_view f : LaunchFlags::developerFlags())
    EXPECT_TRUE(flags.contains(std::string(f))) << f << " makes a developer run but the page does not tell of it";
}

// The flags "quova --help" lists: the first word of each of its indented lines.
std::set<std::string> helpFlags(std::string_view text) {
  static const std::regex line(R"(\n  (--[a-z][a-z0-9-]*))");
  const std::string all = "\n" + std::string(text);
  std::set<std::string> flags;
  for (std::sregex_iterator m(all.begin(), all.end(), line), end; m != end; ++m) flags.insert((*m)[1].str());
  return flags;
}

// --help and the page name the same flags, each with a line of what it does, and --help lists every
// flag the launch reads.
TEST(DeveloperRunsDoc, HelpListsEveryFlagThePageNamesAndNoOther) {
  const std::set<std::string> page = quovaFlags(readText(kSource / "docs" / "developer-runs.md"));
  const std::set<std::string> help = helpFlags(LaunchFlags::usage());
  ASSERT_GT(help.size(), 100u) << LaunchFlags::usage();
  for (const auto& f : page) EXPECT_TRUE(help.contains(f)) << f << " is on the page but --help does not list it";
  for (const auto& f : help) EXPECT_TRUE(page.contains(f)) << f << " is listed by --help but the page does not tell of it";
  for (std::string_view f : LaunchFlags::knownFlags())
    EXPECT_TRUE(help.contains(std::string(f))) << f << " is read by the launch but --help does not list it";
  std::set<std::string_view> seen;
  for (const auto& entry : LaunchFlags::help()) {
    EXPECT_TRUE(LaunchFlags::known(entry.flag)) << entry.flag << " is listed but the launch does not read it";
    EXPECT_FALSE(entry.does.empty()) << entry.flag;
    EXPECT_TRUE(seen.insert(entry.flag).second) << entry.flag << " is listed twice";
  }
}

TEST(DeveloperRunsDoc, HelpLinesGiveTheValuesAndWhatTheFlagDoes) {
  const std::string_view text = LaunchFlags::usage();
  EXPECT_TRUE(text.starts_with("Usage: quova [FILE.pdf | FOLDER ...]\n"));
  const std::string head = "  --screenshot OUT.png";
  EXPECT_NE(text.find("\n" + head + std::string(34 - head.size(), ' ') +
                      "capture the window once the first sheet is drawn, and exit\n"),
            std::string_view::npos);
  // A flag and values too long for the column: what it does is on the next line, in the column.
  EXPECT_NE(text.find("\n  --signed-answer save|copy|copy=PATH|cancel\n" + std::string(34, ' ') + "answer the save"),
            std::string_view::npos);
}

TEST(DeveloperRunsDoc, TheReadingOfCommandLinesLeavesOtherProgramsFlagsAlone) {
  EXPECT_EQ(quovaFlags("`quova FILE --dxf OUT.dxf [--dxf-all]` and `tesseract --psm 11\n--oem 1`, "
                       "`--out PATH`, `QUOVA_X=1 quova --welcome`, `cd engine && node --test`, `-DQUOVA_BUILD_ID=1`"),
            (std::set<std::string>{"--dxf", "--dxf-all", "--out", "--welcome"}));
}

// Every file of the tree the program, its tests and benchmarks are made of, as one text.
std::string treeText() {
  std::string all;
  for (const char* part : {"src", "engine/src", "engine/tools", "tests/support", "bench", "cmake", "scripts"}) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(kSource / part, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const std::string ext = it->path().extension().string();
      if (ext == ".cpp" || ext == ".hpp" || ext == ".mjs" || ext == ".js" || ext == ".sh" || ext == ".cmake" ||
          ext == ".py" || ext.empty())
        all += readText(it->path());
    }
  }
  return all + readText(kSource / "CMakeLists.txt") + readText(kSource / "Makefile");
}

TEST(DeveloperRunsDoc, EveryEnvironmentSwitchItNamesIsReadInTheTree) {
  const std::string page = readText(kSource / "docs" / "developer-runs.md");
  static const std::regex name(R"(QUOVA_[A-Z0-9_]*[A-Z0-9])");
  std::set<std::string> names;
  for (std::sregex_iterator m(page.begin(), page.end(), name), end; m != end; ++m) names.insert(m->str());
  ASSERT_TRUE(names.contains("QUOVA_SCREENSHOT_DIALOG"));
  const std::string tree = treeText();
  for (const std::string& n : names) EXPECT_NE(tree.find(n), std::string::npos) << n << " is named on the page but read nowhere";
}

}  // namespace
}  // namespace quova
