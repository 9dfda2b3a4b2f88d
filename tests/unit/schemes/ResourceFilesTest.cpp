/*
 * Checks which files ResourceFiles hands out, with which content type, and where the program finds
 * its resource folder. A fixture builds a small tree in a temporary folder, with one file outside
 * the served root and symbolic links pointing both inside and outside. The lookups then run
 * against real files, so links and parent steps are resolved by the file system.
 */
#include "core/document/ResourceFiles.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    base = temp.path();
    root = base / "app";
    fs::create_directories(root / "src");
    std::ofstream(root / "viewer.html") << "<html>";
    std::ofstream(root / "src" / "main.JS") << "x";
    std::ofstream(root / "empty.map");
    std::ofstream(base / "secret.txt") << "outside";
    // One link leads out of the root and one stays inside it, so a check of the path's text alone
    // would not tell them apart.
    fs::create_symlink(base / "secret.txt", root / "leak.txt");
    fs::create_symlink(root / "viewer.html", root / "alias.html");
  }
  test::TempFolder temp{"quova-res"};
  fs::path base, root;
};
}  // namespace

TEST_F(Resources, OnlyFilesInsideTheFolderAreServed) {
  ResourceFiles files(root);
  // Files come back with links resolved, so the expected paths need the resolved root as well; the
  // temporary folder may itself lie behind a link.
  const fs::path resolved = fs::canonical(root);
  struct Case {
    const char* path;
    const char* file;  // nullptr: refused
  } cases[] = {
      {"/viewer.html", "viewer.html"},
      {"viewer.html", "viewer.html"},
      {"/src/main.JS", "src/main.JS"},
      {"/src/../viewer.html", "viewer.html"},
      {"/alias.html", "viewer.html"},
      {"/../secret.txt", nullptr},
      {"/src/../../secret.txt", nullptr},
      {"/leak.txt", nullptr},
      {"/", nullptr},
      {"", nullptr},
      {"/src", nullptr},
      {"/missing.js", nullptr},
  };
  // Where a path resolves to decides, not how it is spelt: /src/../viewer.html is served, and
  // alias.html comes back as viewer.html. Folders and missing files are refused like paths outside
  // the root.
  for (const auto& c : cases) {
    auto file = files.file(c.path);
    if (c.file) {
      // Stops the test here, since the next line dereferences the result.
      ASSERT_TRUE(file) << c.path;
      EXPECT_EQ(*file, resolved / c.file) << c.path;
    } else {
      EXPECT_FALSE(file) << c.path;
    }
  }
  EXPECT_FALSE(ResourceFiles(base / "nowhere").file("/viewer.html"));
  // Decoding turns %2E%2E into a parent step before the lookup, and the result is refused like the
  // plain spelling.
  EXPECT_EQ(files.file(percentDecode("/%2E%2E/secret.txt")), std::nullopt);
}

// The extension is compared without regard to case. Types outside the known set, json and txt
// among them, and names without an extension fall back to application/octet-stream.
TEST(ResourceFiles, ContentTypesByExtension) {
  struct Case {
    const char* file;
    const char* type;
  } cases[] = {
      {"a.js", "text/javascript; charset=utf-8"}, {"A.MJS", "text/javascript; charset=utf-8"},
      {"a.css", "text/css; charset=utf-8"},       {"a.json", "application/octet-stream"},
      {"a.map", "application/octet-stream"},      {"a.bcmap", "application/octet-stream"},
      {"viewer.html", "text/html; charset=utf-8"}, {"a.HTM", "text/html; charset=utf-8"},
      {"a.svg", "image/svg+xml"},                 {"a.png", "image/png"},
      {"a.pdf", "application/pdf"},               {"a.wasm", "application/wasm"},
      {"LICENSE", "application/octet-stream"},    {"a.txt", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResourceFiles::contentType(c.file), c.type) << c.file;
}

// The program finds its engine beside it in a build tree and in the data folder of an installed tree,
// wherever that tree was put; a folder without the engine's page does not count.
TEST_F(Resources, TheProgramFindsItsResourcesInABuildTreeAndAnInstalledTree) {
  const fs::path installedFromBin = "../share/quova-pdf";
  auto engineIn = [](const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "viewer.html") << "<html>";
  };
  // Build tree: build/quova with build/resources.
  engineIn(base / "build" / "resources");
  EXPECT_EQ(ResourceFiles::locate(base / "build" / "quova", installedFromBin), base / "build" / "resources");
  // Installed tree: <prefix>/bin/quova with <prefix>/share/quova-pdf.
  engineIn(base / "opt" / "share" / "quova-pdf");
  fs::create_directories(base / "opt" / "bin");
  // The second argument is relative to the program's folder: opt/bin joined with
  // ../share/quova-pdf gives opt/share/quova-pdf. Paths compare component by component, so the
  // result must come back without the parent step.
  EXPECT_EQ(ResourceFiles::locate(base / "opt" / "bin" / "quova", installedFromBin), base / "opt" / "share" / "quova-pdf");
  // A "resources" folder without the engine beside an installed program is passed over.
  fs::create_directories(base / "opt" / "bin" / "resources");
  EXPECT_EQ(ResourceFiles::locate(base / "opt" / "bin" / "quova", installedFromBin), base / "opt" / "share" / "quova-pdf");
  // Neither: nothing.
  fs::create_directories(base / "bare" / "bin");
  EXPECT_EQ(ResourceFiles::locate(base / "bare" / "bin" / "quova", installedFromBin), std::nullopt);
}
