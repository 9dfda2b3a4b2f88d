#pragma once
// The rules of links that need no window: the address a web link stores, the path a file link stores,
// and the status text of the link under the pointer.
#include <filesystem>
#include <optional>
#include <string>

namespace quova::Links {

// The address as typed, trimmed; one without a scheme becomes "mailto:" (a name, "@", a host and no "/")
// or "https://". None for an empty address and for "javascript:" and "file:" addresses, which a link may
// not open.
std::optional<std::string> normalizedURL(const std::string& typed);

// The path a file link stores for `file`: relative to the document's folder when the file lies in it or
// below it, else the whole path (also without a document).
std::string relativePath(const std::filesystem::path& file, const std::optional<std::filesystem::path>& document);

// The hover text, or none when it is empty.
std::optional<std::string> statusText(const std::string& hoverText);

}  // namespace quova::Links
