/*
 * Reads a request body from a GIO stream in pieces and holds it to a byte limit. Bytes come in
 * through pull, which counts them in total_. empty may fetch the first piece into ahead_, and read
 * hands that piece out before it pulls more, so no byte is lost or reordered.
 */
#include "platform/web/RequestBody.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

RequestBody::RequestBody(GInputStream* stream, std::uint64_t limit) : stream_(stream), limit_(limit) {}

RequestBody::~RequestBody() {
  GObjectPtr<GInputStream> stream(stream_);
  if (stream) g_input_stream_close(stream.get(), nullptr, nullptr);
}

std::expected<std::size_t, std::error_code> RequestBody::pull(char* buffer, std::size_t capacity) {
  if (!stream_) return 0;
  GErrorPtr error;
  gssize n = g_input_stream_read(stream_, buffer, capacity, nullptr, outParam(error));
  if (n < 0) {
    return std::unexpected(std::error_code(EIO, std::system_category()));
  }
  total_ += static_cast<std::uint64_t>(n);
  // The limit itself is allowed: with a limit of 10, pieces of 6 and 4 pass and one more byte
  // fails. tooLarge_ then stays set, so later reads fail too.
  if (total_ > limit_) {
    tooLarge_ = true;
    return std::unexpected(std::error_code(EFBIG, std::system_category()));
  }
  return static_cast<std::size_t>(n);
}

bool RequestBody::empty() {
  if (!peeked_) {
    peeked_ = true;
    ahead_.resize(65536);
    auto n = pull(ahead_.data(), ahead_.size());
    ahead_.resize(n ? *n : 0);
    if (!n) return false;  // the error comes with the first read
  }
  return ahead_.empty() && !tooLarge_ && total_ == 0;
}

std::expected<std::size_t, std::error_code> RequestBody::read(char* buffer, std::size_t capacity) {
  if (tooLarge_) return std::unexpected(std::error_code(EFBIG, std::system_category()));
  if (!ahead_.empty()) {
    const std::size_t n = std::min(capacity, ahead_.size());
    std::copy_n(ahead_.data(), n, buffer);
    ahead_.erase(0, n);
    return n;
  }
  // Stops a later empty() from reading ahead; it then judges by total_ alone.
  peeked_ = true;
  return pull(buffer, capacity);
}

std::expected<std::string, std::error_code> RequestBody::readAll() {
  std::string out;
  std::string buffer(65536, '\0');
  for (;;) {
    auto n = read(buffer.data(), buffer.size());
    if (!n) return std::unexpected(n.error());
    if (*n == 0) return out;
    out.append(buffer.data(), *n);
  }
}

}  // namespace quova
