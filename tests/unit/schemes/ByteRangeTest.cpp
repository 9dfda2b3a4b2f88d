/*
 * Feeds Range header values to ByteRange::parse for a file of 10000 bytes and checks the status,
 * slice and Content-Range text it answers with.
 */
#include "core/document/ByteRange.hpp"

#include <gtest/gtest.h>

using namespace quova;

// An end past the file is clamped, so 9000-20000 gives 1000 bytes from 9000. A start equal to the
// size gives 416, while several ranges, another unit or a reversed range count as no header and
// give 200.
TEST(ByteRange, RangesOfATenThousandByteFile) {
  struct Case {
    const char* header;  // nullptr: no Range header
    int status;
    std::int64_t start, length;
    const char* contentRange;
  } cases[] = {
      {nullptr, 200, 0, 10000, ""},
      {"bytes=0-1023", 206, 0, 1024, "bytes 0-1023/10000"},
      {"bytes=9000-", 206, 9000, 1000, "bytes 9000-9999/10000"},
      {"bytes=9000-20000", 206, 9000, 1000, "bytes 9000-9999/10000"},
      {"bytes=-500", 206, 9500, 500, "bytes 9500-9999/10000"},
      {"bytes=-20000", 206, 0, 10000, "bytes 0-9999/10000"},
      {"bytes=10000-", 416, 0, 0, "bytes */10000"},
      {"bytes=0-1,5-6", 200, 0, 10000, ""},
      {"items=0-10", 200, 0, 10000, ""},
      {"bytes=100", 200, 0, 10000, ""},
      {"bytes=20-10", 200, 0, 10000, ""},
  };
  for (const auto& c : cases) {
    auto header = c.header ? std::optional<std::string_view>(c.header) : std::nullopt;
    auto r = ByteRange::parse(header, 10000);
    const char* label = c.header ? c.header : "(none)";
    EXPECT_EQ(r.status, c.status) << label;
    EXPECT_EQ(r.start, c.start) << label;
    EXPECT_EQ(r.length, c.length) << label;
    EXPECT_EQ(r.contentRange(), c.contentRange) << label;
  }
}
