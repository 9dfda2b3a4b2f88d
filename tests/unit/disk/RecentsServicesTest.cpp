/*
 * Checks two services that work away from the window: turning picture bytes into PNG, and counting
 * the pages of PDF files on a worker thread. The pictures are made in memory, encoded by
 * gdk-pixbuf and handed to the converter. Page counts are asked for on the test's thread, worked
 * out elsewhere and delivered once the main loop runs, so a test has to run that loop before it
 * can see an answer. The last test leaves the process while counting is still going on and
 * therefore needs a process of its own.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/support/BackgroundThreads.hpp"
#include "platform/files/RecentsServices.hpp"
#include "platform/pdf/PageCounts.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova::test {
namespace {

// Encodes a picture of one colour. The buffer from gdk-pixbuf belongs to the caller, so its bytes
// are copied into the vector before it is freed.
std::vector<std::uint8_t> encoded(int width, int height, const char* type) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x336699ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr));
  std::vector<std::uint8_t> out(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return out;
}

TEST(RecentsServices, PicturesBecomePngWithTheirWidth) {
  for (const char* type : {"png", "jpeg"}) {
    SCOPED_TRACE(type);
    auto png = RecentsServices::png(encoded(300, 200, type));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 300);
    // These eight bytes are the PNG signature, so the JPEG input must have been encoded anew and
    // not passed through.
    EXPECT_EQ(png->bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  }
  EXPECT_FALSE(RecentsServices::png({}));
  EXPECT_FALSE(RecentsServices::png({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}));
}

TEST(PageCounts, FilesThatOpenAreCountedOnAWorkerAndTheAnswerComesOnTheMainLoop) {
  TempFolder folder("quova-page-counts");
  const std::string pdf = QUOVA_SOURCE_DIR "/tests/fixtures/outline.pdf";
  const std::string text = folder.write("not.pdf", "plain text").string();
  const std::string gone = (folder / "gone.pdf").string();
  std::optional<PageCounts::Counts> answer;
  std::thread::id answeredOn;
  PageCounts::count({pdf, text, gone}, [&](PageCounts::Counts counts) {
    answer = std::move(counts);
    answeredOn = std::this_thread::get_id();
  });
  // The main loop has not run yet, so an answer here would mean the callback was called directly
  // from `count` or from the worker.
  EXPECT_FALSE(answer);
  ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
  // The text file and the missing file are left out of the answer; they do not appear with a count
  // of zero.
  EXPECT_EQ(*answer, (PageCounts::Counts{{pdf, 2}}));
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

// The body runs in a child process and reports by exit code: 2 when there is not exactly one
// background thread after 50 ms, 1 when the thread does not end within five seconds or an answer
// was delivered, and 0 otherwise.
TEST(PageCounts, QuittingWhileFilesAreCountedStopsAfterTheFileBeingReadAndExitsCleanly) {
  // A thread left inside poppler while the exit tears poppler down crashes the quitting application.
  EXPECT_EXIT(
      {
        const std::string pdf = QUOVA_SOURCE_DIR "/tests/fixtures/outline.pdf";
        std::atomic<bool> answered{false};
        PageCounts::count(std::vector<std::string>(100000, pdf), [&](PageCounts::Counts) { answered = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (BackgroundThreads::running() != 1) std::_Exit(2);
        // Reading all of them would take minutes: the reading stops after the file it is in.
        const bool ended = BackgroundThreads::finish(std::chrono::seconds(5));
        std::exit(ended && !answered ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quova::test
