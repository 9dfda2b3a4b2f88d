// GLib values owned by a pointer are released with it, and a call's out-parameter hands its value over.
#include "platform/glib/GLibPtr.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace quova {
namespace {

TEST(GLibPtr, AnObjectIsReleasedWithItsPointer) {
  gpointer watched = nullptr;
  {
    GObjectPtr<GCancellable> cancellable(g_cancellable_new());
    watched = cancellable.get();
    g_object_add_weak_pointer(G_OBJECT(cancellable.get()), &watched);
  }
  EXPECT_EQ(watched, nullptr);
}

TEST(GLibPtr, ACallFillsAnOutParameter) {
  GErrorPtr error;
  g_set_error_literal(outParam(error), G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The file does not exist.");
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->message, "The file does not exist.");

  GCharPtr text;
  EXPECT_FALSE(g_file_get_contents("/nonexistent/quova", outParam(text), nullptr, outParam(error)));
  EXPECT_FALSE(text);
  ASSERT_TRUE(error);
  EXPECT_TRUE(g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT));
}

}  // namespace
}  // namespace quova
