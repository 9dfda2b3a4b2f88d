#pragma once
// Building answers to the private schemes' requests.
#include <webkit/webkit.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quova {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Answers with a status, headers and a body. The CORS headers every answer carries are added here.
void finishSchemeRequest(WebKitURISchemeRequest* request, int status, const HeaderList& headers,
                         std::string body);
// The same with a body already in a GBytes (which the answer takes a reference to, not a copy).
void finishSchemeRequest(WebKitURISchemeRequest* request, int status, const HeaderList& headers, GBytes* body);
// The same with exactly the headers given: no CORS headers are added.
void finishSchemeRequestExactly(WebKitURISchemeRequest* request, int status, const HeaderList& headers, GBytes* body);
// Ends a request as a load error (the engine sees a network failure).
void failSchemeRequest(WebKitURISchemeRequest* request, const char* message = "The file does not exist.");

// The request's header, when present.
std::optional<std::string> requestHeader(WebKitURISchemeRequest* request, const char* name);

}  // namespace quova
