/*
 * Converts a link to and from its JSON object and keeps that object in the drawing's hidden
 * folder. Reading is all or nothing: the text goes through `parse` and `fromJson`, and one
 * unsuitable member gives no link at all instead of a partly filled one. Writing goes through
 * `toJson`, which puts out the members that `fromJson` requires.
 */
#include "core/sync/SyncLink.hpp"

#include <cmath>
#include <limits>

#include "core/document/HiddenFolder.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

// A JSON integer, or a number with no fraction that fits in 64 bits; nothing else.
std::optional<std::int64_t> syncLinkInteger(const Json& value) {
  // Unsigned numbers count as integers here too. One above the signed maximum has to be refused
  // first, since converting 9223372036854775808 would turn it negative.
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The lower bound, -2^63, fits and is included; the upper one, 2^63, is the first value that
    // doesn't and is excluded. Casting a double outside this range is undefined. So 12.0 gives 12,
    // while 12.5 gives none.
    if (std::isfinite(d) && std::trunc(d) == d && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)
      return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// An optional integer member: absent and null give none; any other value must be an integer.
bool syncLinkOptionalInteger(const Json& object, const char* key, std::optional<std::int64_t>& out) {
  // The result says whether the member is acceptable, and `out` whether it has a value: an absent
  // one returns true and leaves `out` as it was, a text returns false.
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  out = syncLinkInteger(*it);
  return out.has_value();
}

}  // namespace

Json SyncLink::toJson() const {
  // A queue that is no array is written as an empty one, because `fromJson` refuses a link without
  // an array there.
  Json out = {{"server", server}, {"project", project}, {"projectName", projectName},
              {"path", path},     {"head", head},       {"queue", queue.is_array() ? queue : Json::array()}};
  if (docRev) out["docRev"] = *docRev;
  if (protocolVersion) out["protocol"] = *protocolVersion;
  return out;
}

std::optional<SyncLink> SyncLink::fromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  SyncLink link;
  // The four texts must be present but may be empty.
  for (auto [key, field] : {std::pair{"server", &link.server}, std::pair{"project", &link.project},
                            std::pair{"projectName", &link.projectName}, std::pair{"path", &link.path}}) {
    auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  auto head = value.find("head");
  if (head == value.end()) return std::nullopt;
  auto headValue = syncLinkInteger(*head);
  if (!headValue) return std::nullopt;
  link.head = *headValue;
  auto queue = value.find("queue");
  if (queue == value.end() || !queue->is_array()) return std::nullopt;
  link.queue = *queue;
  if (!syncLinkOptionalInteger(value, "docRev", link.docRev)) return std::nullopt;
  if (!syncLinkOptionalInteger(value, "protocol", link.protocolVersion)) return std::nullopt;
  return link;
}

std::optional<SyncLink> SyncLink::parse(std::string_view text) {
  // With exceptions turned off, malformed text comes back as a discarded value, so a damaged file
  // reads as no link instead of throwing.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return fromJson(value);
}

namespace SyncLinkFile {

std::string name(const fs::path& document) { return document.filename().string() + ".sync.json"; }

fs::path path(const fs::path& document) { return HiddenFolder::pathFor(document) / name(document); }

std::optional<SyncLink> read(const fs::path& document) {
  // The folder is opened without being made, so looking for a link leaves nothing behind beside
  // the drawing.
  auto folder = HiddenFolder::open(document, false);
  if (!folder) return std::nullopt;
  auto text = folder->read(name(document));
  if (!text) return std::nullopt;
  return SyncLink::parse(*text);
}

std::expected<void, std::string> save(const SyncLink& link, const fs::path& document) {
  auto folder = HiddenFolder::open(document, true);
  if (!folder) return std::unexpected(HiddenFolder::refusal(HiddenFolder::pathFor(document), folder.error()));
  // `dump` throws on text that is not valid UTF-8 unless told otherwise; the replace handler
  // writes a replacement character for the bad bytes.
  const std::string text = link.toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
  BytesInMemory bytes(text);
  // Mode 0600 lets only the owner read and write the file.
  if (auto written = folder->replace(name(document), bytes, 0600); !written)
    return std::unexpected("\u201C" + path(document).string() + "\u201D: " + written.error().message());
  return {};
}

void remove(const fs::path& document) {
  if (auto folder = HiddenFolder::open(document, false)) folder->remove(name(document));
}

}  // namespace SyncLinkFile

}  // namespace quova
