#pragma once
// The profile file: one JSON object in UTF-8 that carries a setup from one computer to another (tool
// sets, stamps, signature pictures, custom columns, three groups of settings, status values, keyboard
// shortcuts, Markups List views and, optionally, the firm standard). Written pretty-printed with the
// keys of every object in ascending order; read in any valid JSON layout. The reader checks only the
// frame: the top level must be an object whose "format" is exactly "quova-profile"; every other member
// is looked up by the functions below, which read a missing or mistyped member as empty.
//
// Shortcuts: "shortcuts" holds one key table per platform; this build's own is "linux", every other
// (the "mac" one among them) travels unchanged.
//
// Pure functions, no state; any thread.
#include <array>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/profiles/ProfileGroup.hpp"

namespace quova {

// Why a profile could not be read or written: `domain` and `code` say where it came from ("Quova" and
// 1 for a file that is not a profile; "system" and the errno for the file system; "json" and 0 for
// text that is not JSON or cannot be written as JSON); `message` is the sentence shown to the user.
struct ProfileError {
  static constexpr std::string_view quovaDomain = "Quova";
  static constexpr int notProfileCode = 1;
  std::string domain;
  int code = 0;
  std::string message;
};

namespace ProfileFile {

inline constexpr std::string_view format = "quova-profile";
inline constexpr std::string_view suffix = ".quova-profile.json";
inline constexpr std::string_view previousName = "Previous Settings";
// The status values that exist without any profile, in order.
inline constexpr std::array<std::string_view, 5> standardStatuses{"None", "Accepted", "Rejected", "Cancelled",
                                                                  "Completed"};
// The groups that carry settings keys, in order, and each one's keys in order; empty for other groups.
inline constexpr std::array<ProfileGroup, 3> settingsGroups{ProfileGroup::layout, ProfileGroup::defaults,
                                                            ProfileGroup::units};
const std::vector<std::string_view>& settingKeys(ProfileGroup group);

// The name with each of / \ : ? * " < > | made a hyphen, blanks and tabs trimmed at both ends,
// "Profile" when nothing is left, and the suffix appended.
std::string fileName(std::string_view name);

// The profile in a file; `fileName` names it in the not-a-profile sentence.
std::expected<Json, ProfileError> read(const std::filesystem::path& file);
std::expected<Json, ProfileError> read(std::string_view bytes, std::string_view fileName);
// The file's text: pretty-printed, keys in ascending order. Fails for text that is not UTF-8 and for
// numbers JSON has no form for.
std::expected<std::string, ProfileError> data(const Json& profile);

// The member as an array of objects; none when it is missing or anything else.
std::optional<std::vector<Json>> objects(const Json& profile, std::string_view key);
// The "tools" array inside "toolChest"; empty unless it is an array of objects.
std::vector<Json> tools(const Json& profile);
// This build's shortcut table ("shortcuts" ▸ "linux"); empty unless every value is text.
std::map<std::string, std::string, std::less<>> shortcutMap(const Json& profile);
std::size_t shortcutCount(const Json& profile);
// Whether "shortcuts" ▸ "linux" is an object, whatever it holds.
bool hasShortcuts(const Json& profile);

// Compact JSON text with sorted keys of the value, used only to compare values; the empty text for a
// value that has no JSON form, so that all such values compare equal.
std::string canonical(const Json& value);
// The existing column definitions, then each incoming one whose name is new (letter case aside), given
// the key "col" and the smallest free number when it has no text key or its key is taken.
std::vector<Json> mergedColumns(const std::vector<Json>& existing, const std::vector<Json>& incoming);

}  // namespace ProfileFile
}  // namespace quova
