#pragma once
// The firm-standards capture aid's data: the demo firm standard (ten of the eleven items, no stamps),
// the demo profile that carries it, and which row of the Standards section each dialog id opens the
// editor on.
//
// Pure apart from reading this computer's setup through the host.
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/profiles/ProfileHost.hpp"
#include "core/standards/StandardItem.hpp"

namespace quova::StandardsQADemo {

inline constexpr std::string_view profileName = "Veltrane Standard";
inline constexpr std::string_view firmName = "Veltrane Architects";
// The private library folder of a run that names none, made under the temporary folder (mode 0700).
inline constexpr std::string_view folderTemplate = "quova-standards-XXXXXX";
// Printed when the capture step finds no Profiles window.
inline constexpr std::string_view noWindowLine = "[screenshot] standards: no Profiles window";
// The audit's name when the caller gives none.
inline constexpr std::string_view defaultAudit = "standards";
// How long after the window shows the editor step runs, in seconds.
inline constexpr double editorDelay = 0.4;

// The demo standard in the shape of a profile's "standards" group; built once.
const Json& demo();
// This computer's setup captured as "Veltrane Standard" of "Veltrane Architects" (no signature
// pictures, no document columns, no standard of its own) with the demo standard as its "standards".
Json profile(ProfileHost& host);

// The row the editor opens on: an item, or a tool's style under the tool styles.
struct EditorRow {
  StandardItem item = StandardItem::toolStyles;
  std::optional<std::string> tool;
  friend bool operator==(const EditorRow&, const EditorRow&) = default;
};
// "standardsedit": the Text tool's style; "standardslist": the status values; none for any other id
// (the section alone).
std::optional<EditorRow> editorRow(std::string_view id);

}  // namespace quova::StandardsQADemo
