#pragma once
// Capturing a firm standard from this computer's setup: the tool defaults, hot colours, status values,
// default scale and measurement labels, author rule, stamps and the last-used header and legend settings
// (and, with a document, the subjects its markups use) replace the items of a previous standard. What
// the capture cannot see carries over, and so does every lock: capturing never locks or unlocks.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {
class ProfileHost;
}

namespace quova::Standards {

// What a capture reads of this computer.
struct CaptureSource {
  Json toolDefaults = Json::object();  // tool id → default style
  std::vector<HotColour> hot;
  std::optional<Json> defaultScale;  // the stored default scale, parsed; none when unset or no JSON
  std::string volumeDepthUnit;
  std::optional<std::string> authorRule;  // the user's own rule, none when never set
  std::vector<Json> toolChest;
  std::vector<std::string> statuses;  // the status values offered here
  Json headersSpec = Json::object();  // the last Headers & Footers settings applied
  Json legendOptions = Json::object();  // the options of the last legend inserted
  std::optional<std::vector<Json>> markups;  // the front document's markup records; none without one
};

// This computer's setup as a capture reads it; `markups` are those of the document in front, if any.
CaptureSource captureSource(ProfileHost& host, std::optional<std::vector<Json>> markups);

// The standard `keeping` with every item the source gives replaced, each keeping its previous lock.
// Pure; values of `keeping` of an unexpected type count as absent.
Json capture(const Json& keeping, const CaptureSource& source);

}  // namespace quova::Standards
