#pragma once
// The documents that were open when the application quit, with their window frames, stored under
// "openDocuments" as an array of {"path", "frame"} string pairs in window-opening order.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/DefaultsAccess.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova {

struct SessionEntry {
  std::string path;   // the document's file path as it was opened
  WindowFrame frame;  // zero when the stored frame was missing or unreadable
  bool operator==(const SessionEntry&) const = default;
};

// A window the launch reopens: the saved frame only when it is wider than 100 points.
struct SessionWindow {
  std::string path;
  std::optional<WindowFrame> frame;
  bool operator==(const SessionWindow&) const = default;
};

namespace Session {

inline constexpr std::string_view key = "openDocuments";

Json encode(const std::vector<SessionEntry>& entries);
// The stored entries in order. An entry that is not an object with a non-empty string "path" is
// skipped on its own; the rest of the session still opens.
std::vector<SessionEntry> decode(const Json& stored);

void save(const DefaultsAccess& defaults, const std::vector<SessionEntry>& entries);
std::vector<SessionEntry> saved(const DefaultsAccess& defaults);

// The entries whose file exists, in saved order, each with the frame to apply.
std::vector<SessionWindow> windowsToReopen(const std::vector<SessionEntry>& entries,
                                           const std::function<bool(const std::string&)>& exists);

// The rectangle text form "{{x, y}, {width, height}}".
std::string frameText(const WindowFrame& frame);
// Reads the four numbers of that form in order; anything with fewer readable numbers is the zero frame.
WindowFrame parseFrameText(std::string_view text);

}  // namespace Session
}  // namespace quova
