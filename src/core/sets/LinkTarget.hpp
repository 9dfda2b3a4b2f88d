#pragma once
// Where a link followed in a drawing leads: another PDF file next to the document, or a web or mail
// address. Only an existing regular file named .pdf that starts like a PDF is opened, by its canonical
// path (symbolic links and ".." resolved); one outside the document's folder is asked about first; web
// addresses are limited to http, https and mailto and are always asked about.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/foundation/Json.hpp"

namespace quova::LinkTarget {

struct OpenFile {
  std::filesystem::path file;     // canonical
  std::optional<long long> page;  // the linked sheet, when the link names one above 0
  bool outsideFolder = false;     // the file is not in the document's folder or below it
};
struct Missing {
  std::string name;  // as the link names it
};
struct NotPdf {
  std::string name;
};
struct WebAddress {
  std::string href;
};
struct Nothing {};
using Action = std::variant<Nothing, OpenFile, Missing, NotPdf, WebAddress>;

// What an "openLink" message leads to, for a window showing `document` (none when it has no file).
Action resolve(const Json& body, const std::optional<std::filesystem::path>& document);

// The file part of a link's "file": the first non-empty piece before a "#", or the text itself.
std::string fileName(const std::string& file);
// The path a file name stands for: the path of a "file://" URL, else the name with its
// percent-escapes decoded; the name itself when either fails.
std::string pathOf(const std::string& name);
// Percent-decoding; none for a malformed escape or bytes that are no UTF-8.
std::optional<std::string> percentDecoded(std::string_view text);
// The lower-cased scheme of a URL text ("" when it has none); none when the text makes no URL.
std::optional<std::string> urlScheme(std::string_view href);
// Whether the file starts like a PDF.
bool looksLikePdf(const std::filesystem::path& file);
// Whether `file` lies in `folder` or below it, symbolic links and ".." resolved.
bool inside(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace quova::LinkTarget
