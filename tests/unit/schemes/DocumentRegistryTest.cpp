/*
 * Checks how DocumentSchemeHandler ties file paths to identifiers and finds them again by URL or
 * identifier. Registering a path yields an identifier, name() takes a whole URL and document() the
 * bare identifier. An entry in saveTargets redirects document(), and rebase() carries both kinds
 * of path along when files move.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/web/DocumentSchemeHandler.hpp"

using namespace quova;
namespace fs = std::filesystem;

TEST(DocumentRegistry, IdentifiersNamesAndSaveTargets) {
  DocumentSchemeHandler handler([](const fs::path&) { return true; });
  const std::string a = handler.registerFile("/Jobs/Tower/A-101.pdf");
  const std::string again = handler.registerFile("/Jobs/Tower/A-101.pdf");
  EXPECT_NE(a, again) << "registering a file twice gives two identifiers";
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"))) << a;
  EXPECT_EQ(DocumentSchemeHandler::url(a), "quova-doc://doc/" + a);

  EXPECT_EQ(handler.name(DocumentSchemeHandler::url(a)), "A-101.pdf");
  // The lookup goes by the last path component, so another host, extra folders and a query make no
  // difference.
  EXPECT_EQ(handler.name("quova-doc://other/path/" + a + "?x=1"), "A-101.pdf");
  EXPECT_EQ(handler.name("quova-doc://doc/UNKNOWN"), std::nullopt);
  EXPECT_EQ(handler.name("not a url"), std::nullopt);

  EXPECT_EQ(handler.document(a), fs::path("/Jobs/Tower/A-101.pdf"));
  // A save target takes precedence over the registered path.
  handler.saveTargets[a] = "/Jobs/Tower/A-101 copy.pdf";
  EXPECT_EQ(handler.document(a), fs::path("/Jobs/Tower/A-101 copy.pdf"));
  EXPECT_EQ(handler.document("UNKNOWN"), std::nullopt);

  EXPECT_FALSE(handler.registerOutput("/Out", "../A.pdf"));
  EXPECT_FALSE(handler.registerOutput("/Out", ".."));
  auto out = handler.registerOutput("/Out", "Sheet A.csv");
  ASSERT_TRUE(out);
  EXPECT_EQ(handler.document(*out), fs::path("/Out/Sheet A.csv"));
}

TEST(DocumentRegistry, RebaseFollowsMovedFilesAndTargets) {
  DocumentSchemeHandler handler([](const fs::path&) { return true; });
  const std::string a = handler.registerFile("/Set/A-101.pdf");
  const std::string b = handler.registerFile("/Set/./B-201.pdf");
  const std::string c = handler.registerFile("/Set/C-301.pdf");
  handler.saveTargets[c] = "/Set/B-201.pdf";
  // The path registered as /Set/./B-201.pdf still matches the move of /Set/B-201.pdf. Where two
  // moves share a source the first one counts, so never.pdf is not used.
  handler.rebase({{"/Set/A-101.pdf", "/Set/A-101 Floor.pdf"},
                  {"/Set/B-201.pdf", "/Set/B-201 Roof.pdf"},
                  {"/Set/B-201.pdf", "/Set/never.pdf"}});
  EXPECT_EQ(handler.document(a), fs::path("/Set/A-101 Floor.pdf"));
  EXPECT_EQ(handler.document(b), fs::path("/Set/B-201 Roof.pdf")) << "paths are compared standardised";
  EXPECT_EQ(handler.document(c), fs::path("/Set/B-201 Roof.pdf")) << "save targets follow too";
  // The name still comes from the registered file, although document() now leads to the save
  // target.
  EXPECT_EQ(handler.name(DocumentSchemeHandler::url(c)), "C-301.pdf");
}
