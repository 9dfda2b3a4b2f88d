/*
 * Answers the second pane's requests from registered files and data. start asks documents_ what a
 * path stands for and acts on the first field that is set: preflight, bytes, file, or else plain
 * text. Only the file case leaves the main thread: the queue reads the file, then a task on the
 * main loop sends the answer. The request is kept referenced across both steps.
 */
#include "platform/web/SplitDocumentSchemeHandler.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/glib/GLibPtr.hpp"
#include "platform/web/SchemeResponse.hpp"

namespace quova {

namespace {

// The whole file as long as it is when opened; none when it cannot be read or grows shorter while it is
// read (another program truncated it).
std::optional<std::string> readWhole(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  // The size is taken from the open descriptor, so a path that is replaced meanwhile does not mix
  // two files. Only a regular file has a size that tells how much to read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
    std::string read(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < read.size()) {
      // A read may return less than asked: for 100 bytes, a first read of 60 is followed by one
      // for 40 at offset 60.
      ssize_t n = ::pread(fd, read.data() + got, read.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      // Zero means the file now ends before the size seen at opening.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // An empty file passes with 0 of 0 bytes and gives an empty string, which is not the same as
    // none. Bytes added after fstat are left out.
    if (got == read.size()) bytes = std::move(read);
  }
  ::close(fd);
  return bytes;
}

void answer(WebKitURISchemeRequest* request, int status, std::string_view type, GBytes* body) {
  finishSchemeRequestExactly(request, status,
                             {{"Content-Type", std::string(type)},
                              {"Content-Length", std::to_string(g_bytes_get_size(body))},
                              {"Access-Control-Allow-Origin", "*"}},
                             body);
}

void answerText(WebKitURISchemeRequest* request, const SplitDocuments::Answer& a) {
  // Copied, because the answer passed in may be gone before WebKit has read the text.
  auto* owned = new std::string(a.text);
  GBytesPtr bytes(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, owned));
  answer(request, a.status, a.contentType, bytes.get());
}
}  // namespace

SplitDocumentSchemeHandler::SplitDocumentSchemeHandler() : queue_(std::make_unique<SerialQueue>("quova.split")) {}

SplitDocumentSchemeHandler::~SplitDocumentSchemeHandler() { queue_.reset(); }

void SplitDocumentSchemeHandler::start(WebKitURISchemeRequest* request) {
  if (!webkit_uri_scheme_request_get_uri(request)) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT, "bad URL"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A missing method is passed on as absent rather than as an empty string, while a missing path
  // becomes "".
  auto a = documents_.answer(method ? std::optional<std::string_view>(method) : std::nullopt, path ? path : "");
  if (a.preflight) {
    GBytesPtr none(g_bytes_new(nullptr, 0));
    return finishSchemeRequestExactly(request, 200,
                                      {{"Content-Length", "0"},
                                       {"Access-Control-Allow-Origin", "*"},
                                       {"Access-Control-Allow-Methods", std::string(SplitDocuments::allowMethods)},
                                       {"Access-Control-Allow-Headers", std::string(SplitDocuments::allowHeaders)}},
                                      none.get());
  }
  if (a.bytes) {
    // The snapshot stays alive for as long as the answer reads it.
    auto* held = new std::shared_ptr<const std::string>(a.bytes);
    GBytesPtr bytes(g_bytes_new_with_free_func(
        (*held)->data(), (*held)->size(), [](gpointer data) { delete static_cast<std::shared_ptr<const std::string>*>(data); },
        held));
    return answer(request, 200, a.contentType, bytes.get());
  }
  if (a.file) {
    // The answer comes after start has returned, so the request needs a reference until then; the
    // main loop task drops it on success and failure alike.
    g_object_ref(request);
    // Everything is captured by value, the content type as a string of its own, because the local
    // answer is gone when the task runs.
    queue_->async([request, file = *a.file, type = std::string(a.contentType)] {
      // Held by shared pointer so that passing the result to the main loop copies a pointer and
      // not the file's bytes.
      auto bytes = std::make_shared<std::optional<std::string>>(readWhole(file));
      // The answer needs nothing of the handler: a window closed meanwhile is no matter.
      runOnMain([request, bytes, type] {
        // The pointer is set in any case; it is the optional inside that is empty when the read
        // failed.
        if (!*bytes) {
          answerText(request, SplitDocuments::missing());
        } else {
          // A further owner on the heap keeps the bytes in place until WebKit drops the GBytes,
          // which can be after this task has ended.
          auto* held = new std::shared_ptr<std::optional<std::string>>(bytes);
          GBytesPtr body(g_bytes_new_with_free_func(
              (**held)->data(), (**held)->size(),
              [](gpointer data) { delete static_cast<std::shared_ptr<std::optional<std::string>>*>(data); }, held));
          answer(request, 200, type, body.get());
        }
        g_object_unref(request);
      });
    });
    return;
  }
  answerText(request, a);
}

}  // namespace quova
