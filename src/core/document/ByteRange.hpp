#pragma once
// The byte range a document read answers, from the request's "Range" header and the file size.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

struct ByteRange {
  int status = 200;          // 200 whole file, 206 partial, 416 not satisfiable
  std::int64_t start = 0;
  std::int64_t length = 0;   // bytes to send
  std::int64_t size = 0;     // the file's size
  // "Content-Range" for 206 ("bytes a-b/size") and 416 ("bytes */size"); empty for 200.
  std::string contentRange() const;

  // One "bytes=a-b", "bytes=a-" or "bytes=-n" range gives 206 (416 when it starts past the end);
  // anything else (no header, another unit, several ranges, a malformed value) gives the whole file.
  static ByteRange parse(std::optional<std::string_view> header, std::int64_t size);
};

}  // namespace quova
