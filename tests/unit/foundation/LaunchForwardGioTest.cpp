// The URIs the `quova` command hands to the running application are those GApplication itself would send
// for the same arguments: GIO's reading of a command-line argument, in the same folder.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "core/shell/LaunchForward.hpp"

namespace quova {
namespace {

TEST(LaunchForwardGio, EveryPathGoesOverAsGioWouldSendIt) {
  const std::string cwd = "/home/ann/My Drawings/./current";
  for (const char* arg : {"A-101.pdf", "/plans/A-101.pdf", "../S-201.pdf", "./sets/..//First Floor #2.pdf",
                          "Überplan.pdf", "/plans/rev:2.pdf", "A_101:rev2.pdf", "sets/Tower/", "100% done?.pdf",
                          "/a/b/../../c", "///triple/slash.pdf", "semi;colon&amp.pdf"}) {
    GFile* file = g_file_new_for_commandline_arg_and_cwd(arg, cwd.c_str());
    gchar* expected = g_file_get_uri(file);
    EXPECT_EQ(LaunchForward::uriFor(arg, cwd), std::string(expected)) << arg;
    g_free(expected);
    g_object_unref(file);
  }
}

}  // namespace
}  // namespace quova
