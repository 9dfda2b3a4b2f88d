/*
 * Files and snapshots are kept in two maps under new identifiers, and answer() looks a request's
 * identifier up in them, snapshots first. The method is judged before the lookup, so OPTIONS gets
 * 200 even for an unknown identifier.
 */
#include "core/document/SplitDocuments.hpp"

#include <algorithm>
#include <cctype>

#include "core/document/DiskFile.hpp"
#include "core/document/DocumentRequest.hpp"

namespace quova {

std::string SplitDocuments::registerFile(const std::filesystem::path& file) {
  std::string id = DiskFile::uuid();
  files_[id] = file;
  return id;
}

std::string SplitDocuments::registerData(std::string bytes) {
  // An Answer handed out earlier shares ownership of its bytes, so clearing the map does not pull
  // them from under it.
  blobs_.clear();
  std::string id = DiskFile::uuid();
  blobs_[id] = std::make_shared<const std::string>(std::move(bytes));
  return id;
}

SplitDocuments::Answer SplitDocuments::missing() {
  // Status 404 and the plain text type are Answer's defaults.
  Answer a;
  a.text = std::string(notFound);
  return a;
}

SplitDocuments::Answer SplitDocuments::answer(std::optional<std::string_view> method, std::string_view path) const {
  std::string verb(method.value_or("GET"));
  std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::toupper(c); });
  if (verb == "OPTIONS") {
    Answer check;
    check.status = 200;
    check.preflight = true;
    return check;
  }
  if (verb != "GET") {
    Answer refused;
    refused.status = 403;
    refused.text = std::string(refusal);
    return refused;
  }
  const std::string id = DocumentRequest::identifier(path);
  Answer found;
  found.status = 200;
  found.contentType = pdfType;
  if (auto b = blobs_.find(id); b != blobs_.end()) {
    found.bytes = b->second;
    return found;
  }
  // The disk is not touched here: status 200 says the file is registered, not that it can be read.
  if (auto f = files_.find(id); f != files_.end()) {
    found.file = f->second;
    return found;
  }
  return missing();
}

}  // namespace quova
