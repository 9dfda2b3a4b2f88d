#include "platform/web/SplitDocumentSchemeHandler.hpp"

#include "platform/glib/GLibPtr.hpp"
#include "platform/web/SchemeResponse.hpp"

namespace quova {

namespace {
void answer(WebKitURISchemeRequest* request, int status, std::string_view type, GBytes* body) {
  finishSchemeRequestExactly(request, status,
                             {{"Content-Type", std::string(type)},
                              {"Content-Length", std::to_string(g_bytes_get_size(body))},
                              {"Access-Control-Allow-Origin", "*"}},
                             body);
}

void answerText(WebKitURISchemeRequest* request, const SplitDocuments::Answer& a) {
  auto* owned = new std::string(a.text);
  GBytesPtr bytes(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, owned));
  answer(request, a.status, a.contentType, bytes.get());
}
}  // namespace

void SplitDocumentSchemeHandler::start(WebKitURISchemeRequest* request) {
  if (!webkit_uri_scheme_request_get_uri(request)) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT, "bad URL"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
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
    GErrorPtr error;
    GMappedFile* mapped = g_mapped_file_new(a.file->c_str(), FALSE, outParam(error));
    if (!mapped) return answerText(request, SplitDocuments::missing());
    GBytesPtr bytes(g_mapped_file_get_bytes(mapped));
    g_mapped_file_unref(mapped);
    return answer(request, 200, a.contentType, bytes.get());
  }
  answerText(request, a);
}

}  // namespace quova
