// A document request's URL from the engine's page: its query read as a save's flags, a signing request
// or a read of the file as read, and its identifier. Whatever the URL, the reading stays consistent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/document/DocumentRequest.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const auto query = DocumentRequest::rawQuery(url);
  if (query && url.find('?') == std::string_view::npos) __builtin_trap();
  const std::optional<std::string_view> raw = query ? std::optional<std::string_view>(*query) : std::nullopt;
  const SaveFlags flags = DocumentRequest::flags(raw);
  // A read of the file as read and a signing request are asked only by a query.
  if (!query && (DocumentRequest::isAsRead(raw) || DocumentRequest::isSigning(raw))) __builtin_trap();
  for (bool bytes : {false, true})
    for (bool output : {false, true}) (void)DocumentRequest::effects(DocumentRequest::action(flags, bytes, output), flags);
  (void)DocumentRequest::identifier(url);
  return 0;
}
