#pragma once
// A stream of bytes `offset` to `offset + length` of an open file, read as they are asked for: a large
// answer of the document scheme is not read into memory before WebKit takes it. Reads use pread on a
// descriptor of the stream's own, so other readers of the same file are not disturbed. A file that ends
// before the range does (truncated meanwhile) ends the stream with an error instead of a short answer.
#include <gio/gio.h>

#include <cstdint>

namespace quova {

// Takes `fd` (closed with the stream).
GInputStream* fileRangeStreamNew(int fd, std::int64_t offset, std::int64_t length);

}  // namespace quova
