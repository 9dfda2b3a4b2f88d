#pragma once
// The sync link of a drawing: the server and project it belongs to, where it lives in the project,
// and the engine's counters and queue of work not yet sent. It is kept beside the drawing in
// ".quova/<file name>.sync.json", one compact JSON object. The engine's queue is kept exactly as the
// engine gave it: integers stay integers, 0 and 1 stay numbers, true and false stay booleans.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova {

struct SyncLink {
  std::string server;
  std::string project;
  std::string projectName;
  std::string path;
  std::int64_t head = 0;
  Json queue = Json::array();
  std::optional<std::int64_t> docRev;
  std::optional<std::int64_t> protocolVersion;  // "protocol" in the file

  bool operator==(const SyncLink&) const = default;

  // The object of the file: "docRev" and "protocol" only when present.
  Json toJson() const;
  // A link from the file's object: the four texts, an integer "head" and an array "queue" are needed;
  // "docRev" and "protocol" may be missing or null; an integer of the file is one with no fraction.
  // Other keys are ignored.
  static std::optional<SyncLink> fromJson(const Json& value);
  // The same from the file's text; none when it is no JSON.
  static std::optional<SyncLink> parse(std::string_view text);
};

namespace SyncLinkFile {

// The link file's name in the hidden folder: the drawing's file name and ".sync.json".
std::string name(const std::filesystem::path& document);
// "<the drawing's folder>/.quova/<file name>.sync.json"
std::filesystem::path path(const std::filesystem::path& document);
// The drawing's link; none when there is no file, or it can't be read or is no link.
std::optional<SyncLink> read(const std::filesystem::path& document);
// Writes the link file in one step, making ".quova" first when it is missing; why it couldn't.
std::expected<void, std::string> save(const SyncLink& link, const std::filesystem::path& document);
// Removes the link file, if there is one.
void remove(const std::filesystem::path& document);

}  // namespace SyncLinkFile

}  // namespace quova
