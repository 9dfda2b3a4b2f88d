// What the application hands the bug report: the displays GDK knows (the private X display of the tests
// is one 1920 × 1200 screen) and GLib's warnings, which the log writer keeps in this run's log ring.
#include <gtest/gtest.h>

#include "app/support/DisplayFacts.hpp"
#include "app/support/LogWriter.hpp"
#include "core/support/AppLog.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova {
namespace {

class SupportFactsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }
};

TEST_F(SupportFactsTest, DisplaysAreTheMonitorsWithTheirScale) {
  auto displays = DisplayFacts::read();
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0].width, 1920);
  EXPECT_EQ(displays[0].height, 1200);
  EXPECT_EQ(displays[0].scale, 1);
}

TEST_F(SupportFactsTest, WarningsAndCriticalsReachTheRingWhileInformationDoesNot) {
  AppLog::clear();
  struct Case {
    GLogLevelFlags level;
    const char* domain;
    const char* message;
  } cases[] = {
      {G_LOG_LEVEL_WARNING, "Gtk", "Broken accounting of active state for widget"},
      {G_LOG_LEVEL_CRITICAL, "GLib-GObject", "g_object_ref: assertion 'G_IS_OBJECT (object)' failed"},
      {G_LOG_LEVEL_MESSAGE, "Gtk", "a message"},
      {G_LOG_LEVEL_INFO, "Gtk", "some information"},
      {G_LOG_LEVEL_DEBUG, "Gtk", "debugging"},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    GLogField fields[] = {{"GLIB_DOMAIN", c.domain, -1}, {"MESSAGE", c.message, -1}, {"PRIORITY", "4", -1}};
    LogWriter::write(c.level, fields, G_N_ELEMENTS(fields), nullptr);
  }
  const std::string written = testing::internal::GetCapturedStderr();
  // GLib's own writer still prints them.
  EXPECT_NE(written.find("Broken accounting of active state"), std::string::npos) << written;
  auto lines = AppLog::lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" warning Gtk: Broken accounting of active state for widget")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" critical GLib-GObject: g_object_ref: assertion 'G_IS_OBJECT (object)' failed"))
      << lines[1];
}

}  // namespace
}  // namespace quova
