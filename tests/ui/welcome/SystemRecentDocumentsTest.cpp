#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/RecentsServices.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova::test {
namespace {

namespace fs = std::filesystem;

std::string bookmark(const std::string& path, const std::string& type, const std::string& app, const std::string& when) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out = std::string("  <bookmark href=\"") + uri + "\" added=\"" + when + "\" modified=\"" + when +
                    "\" visited=\"" + when + "\">\n    <info>\n      <metadata owner=\"http://freedesktop.org\">\n" +
                    "        <mime:mime-type type=\"" + type + "\"/>\n        <bookmark:applications>\n" +
                    "          <bookmark:application name=\"" + app + "\" exec=\"&apos;x %u&apos;\" modified=\"" + when +
                    "\" count=\"1\"/>\n        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n";
  g_free(uri);
  return out;
}

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The system's list is the test's own recently-used file (its XDG_DATA_HOME): another application's
// items in it, a PDF among them, stay as they were when our document is removed. GTK runs, as in the
// application: without its settings the manager would not know that recent files are switched on.
TEST(SystemRecentDocuments, OnlyOurPdfsAreReadAndRemovingTakesOutOnlyOurItem) {
  startGtk();
  TempFolder files("quova-recent-docs");
  const fs::path list = fs::path(g_get_user_data_dir()) / "recently-used.xbel";
  fs::create_directories(list.parent_path());
  GDateTime* now = g_date_time_new_now_utc();
  GDateTime* earlier = g_date_time_add_minutes(now, -5);
  gchar* nowText = g_date_time_format_iso8601(now);
  gchar* earlierText = g_date_time_format_iso8601(earlier);
  const std::string ours1 = files.write("ours-1.pdf", "%PDF").string();
  const std::string ours2 = files.write("ours-2.pdf", "%PDF").string();
  const std::string otherPdf = files.write("other.pdf", "%PDF").string();
  const std::string otherText = files.write("notes.txt", "x").string();
  std::ofstream(list) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
                      << "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                      << "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
                      << bookmark(ours1, "application/pdf", SystemRecentDocuments::applicationName, earlierText)
                      << bookmark(otherPdf, "application/pdf", "Other Reader", nowText)
                      << bookmark(otherText, "text/plain", "Other Editor", nowText)
                      << bookmark(ours2, "application/pdf", SystemRecentDocuments::applicationName, nowText) << "</xbel>\n";
  g_free(nowText);
  g_free(earlierText);
  g_date_time_unref(earlier);
  g_date_time_unref(now);

  SystemRecentDocuments system;
  // The desktop's list is read again when its file changes on disk; a test before this one in the process
  // may have left the old list in memory until then.
  const std::vector<std::string> ours{ours2, ours1};
  EXPECT_TRUE(runUntil([&] { return system.documents() == ours; }, 10));
  EXPECT_EQ(system.documents(), ours);

  const std::string added = files.write("added.pdf", "%PDF").string();
  system.add(added);
  ASSERT_EQ(system.documents().size(), 3u);
  ASSERT_TRUE(runUntil([&] { return read(list).find("added.pdf") != std::string::npos; }, 10)) << read(list);
  system.remove(ours1);
  system.remove(otherPdf);
  ASSERT_TRUE(runUntil([&] { return read(list).find("ours-1.pdf") == std::string::npos; }, 10)) << read(list);
  const auto text = read(list);
  EXPECT_NE(text.find("other.pdf"), std::string::npos);
  EXPECT_NE(text.find("notes.txt"), std::string::npos);
  EXPECT_NE(text.find("ours-2.pdf"), std::string::npos);
  auto documents = system.documents();
  EXPECT_EQ(documents.size(), 2u);
  EXPECT_NE(std::find(documents.begin(), documents.end(), added), documents.end());
}

}  // namespace
}  // namespace quova::test
