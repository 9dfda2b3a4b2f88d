#pragma once
// The body of a request of the document scheme, read in pieces on the thread that writes it (never
// on the main loop), so that a body of any size is streamed to its file instead of held whole. A
// body longer than its limit stops with EFBIG.
#include <gio/gio.h>

#include <cstdint>
#include <expected>
#include <string>
#include <system_error>

#include "core/document/DiskFile.hpp"

namespace quova {

class RequestBody final : public ByteSource {
 public:
  // No drawing comes near this; the page sends nothing larger.
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{4} << 30;

  // Takes over `stream` (which may be null: no body).
  RequestBody(GInputStream* stream, std::uint64_t limit);
  ~RequestBody() override;
  RequestBody(const RequestBody&) = delete;
  RequestBody& operator=(const RequestBody&) = delete;

  std::expected<std::size_t, std::error_code> read(char* buffer, std::size_t capacity) override;
  // Whether the body has no bytes at all (its first piece is read ahead to tell).
  bool empty();
  // The whole body in memory, up to the limit.
  std::expected<std::string, std::error_code> readAll();
  // The body went past its limit.
  bool tooLarge() const { return tooLarge_; }

 private:
  std::expected<std::size_t, std::error_code> pull(char* buffer, std::size_t capacity);
  GInputStream* stream_;
  std::uint64_t limit_;
  std::uint64_t total_ = 0;
  std::string ahead_;
  bool peeked_ = false;
  bool tooLarge_ = false;
};

}  // namespace quova
