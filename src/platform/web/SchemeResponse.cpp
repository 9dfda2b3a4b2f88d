/*
 * Builds WebKit's answers to scheme requests and reads request headers. The string overload wraps
 * its body in a GBytes and calls the GBytes overload, which adds the CORS headers and calls
 * finishSchemeRequestExactly, where the response is put together and sent.
 */
#include "platform/web/SchemeResponse.hpp"

#include <libsoup/soup.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

namespace {
const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "";
  }
}
}  // namespace

void finishSchemeRequest(WebKitURISchemeRequest* request, int status, const HeaderList& headers,
                         std::string body) {
  // The body moves to the heap because WebKit may read it after this call returns; the free
  // function deletes it with the last reference to the GBytes.
  auto* owned = new std::string(std::move(body));
  GBytesPtr bytes(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, owned));
  finishSchemeRequest(request, status, headers, bytes.get());
}

void finishSchemeRequest(WebKitURISchemeRequest* request, int status, const HeaderList& headers, GBytes* body) {
  HeaderList all = headers;
  // Appended after the caller's headers, and a later entry replaces an earlier one of the same
  // name, so a caller's own "Access-Control-Allow-Origin" ends up as "*".
  all.emplace_back("Access-Control-Allow-Origin", "*");
  all.emplace_back("Access-Control-Expose-Headers", "Content-Range, Accept-Ranges, Content-Length");
  finishSchemeRequestExactly(request, status, all, body);
}

void finishSchemeRequestExactly(WebKitURISchemeRequest* request, int status, const HeaderList& headers,
                                GBytes* body) {
  const gsize size = g_bytes_get_size(body);
  GObjectPtr<WebKitURISchemeResponse> owned;
  {
    // The response keeps its own reference to the stream, and the stream one to the body, so the
    // local reference can go at the end of this block.
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
    owned.reset(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  }
  WebKitURISchemeResponse* response = owned.get();
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reasonPhrase(status));
  SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_replace(h, name.c_str(), value.c_str());
    // WebKit takes the content type through a call of its own, besides the header. The name is
    // compared without regard to case.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0)
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, h);  // takes ownership of the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void failSchemeRequest(WebKitURISchemeRequest* request, const char* message) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

std::optional<std::string> requestHeader(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request);
  if (!h) return std::nullopt;
  const char* v = soup_message_headers_get_one(h, name);
  if (!v) return std::nullopt;
  // Copied, because the pointer belongs to the request's headers.
  return std::string(v);
}

}  // namespace quova
