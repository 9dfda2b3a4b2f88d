// A file's range read as a stream: the bytes of the range in reads of any size, through the blocking and
// the pollable interface, and an error (not a short answer) when the file ends before the range does.
#include "platform/web/FileRangeStream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace quova {
namespace {

namespace fs = std::filesystem;

// Writes the same 100000 bytes anew for each row of a table, opens a stream over the row's range
// and drains it, then compares either the bytes or the failure. A row may cut the file once the
// stream exists, and picks the blocking or the pollable call for its reads. The rewrite at the
// head of the loop undoes a cut made by the row before.
struct RangeStreamCase {
  const char* name;
  std::int64_t offset, length;
  gsize readSize;
  bool pollable;
  std::int64_t truncateTo;  // < 0: the file stays as it is
  bool fails;
};

TEST(FileRangeStream, GivesTheRangesBytesOrFailsWhenTheFileEndsFirst) {
  const fs::path file = fs::temp_directory_path() / ("quova-range-stream-" + std::to_string(::getpid()));
  std::string bytes(100000, '\0');
  // 31 and 253 share no factor, so the pattern repeats only after 253 bytes and a read from a
  // wrong offset shows: byte 1 is 31, byte 9 is 279 % 253 = 26.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 253);
  const RangeStreamCase cases[] = {
      {"whole, large reads", 0, 100000, 65536, false, -1, false},
      {"middle, small reads", 4321, 5000, 7, false, -1, false},
      {"whole, pollable reads", 0, 100000, 8192, true, -1, false},
      {"up to the end", 99990, 10, 4096, false, -1, false},
      {"truncated before the range ends", 0, 100000, 8192, false, 50000, true},
      {"truncated, pollable", 0, 100000, 8192, true, 1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    GInputStream* stream = fileRangeStreamNew(fd, c.offset, c.length);
    // The cut comes after the stream was given its length, so a row of 100000 bytes finds 50000
    // left and must end in an error.
    if (c.truncateTo >= 0) fs::resize_file(file, static_cast<std::uintmax_t>(c.truncateTo));
    ASSERT_EQ(G_IS_POLLABLE_INPUT_STREAM(stream), TRUE);
    std::string got;
    bool failed = false;
    std::string buffer(c.readSize, '\0');
    for (;;) {
      GError* error = nullptr;
      const gssize n = c.pollable
                           ? g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(stream), buffer.data(),
                                                                      buffer.size(), nullptr, &error)
                           : g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, &error);
      if (n < 0) {
        failed = true;
        g_error_free(error);
        break;
      }
      // Zero means the range's end; were it returned for a cut file, `failed` would stay false and
      // the row would not match.
      if (n == 0) break;
      got.append(buffer.data(), static_cast<size_t>(n));
    }
    EXPECT_EQ(failed, c.fails);
    if (!c.fails) EXPECT_TRUE(got == bytes.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.length)));
    g_object_unref(stream);
  }
  fs::remove(file);
}

}  // namespace
}  // namespace quova
