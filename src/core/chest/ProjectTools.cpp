/*
 * Turns the selected row of the tool chest and a project's tool list into menu items, the entries
 * a share sends and the texts around them. The text from subject fits menu, and the entries from
 * sharedEntries fit shareQuestion; the chest itself is read, never changed. A separate check
 * decides whether an entry may be armed. No state is kept between calls.
 */
#include "core/chest/ProjectTools.hpp"

#include "core/foundation/Tool.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/signatures/SignatureCodec.hpp"

namespace quova::ProjectTools {

// The operation goes into the script text as it stands, so it has to be a plain method name:
// "share" gives "return window.quova.projectTools.share(arg)".
std::string call(std::string_view operation) {
  return "return window.quova.projectTools." + std::string(operation) + "(arg)";
}

std::string failureTitle(std::string_view operation) {
  return operation == "share" ? "The tools weren\u2019t shared" : "Project Tools weren\u2019t changed";
}

// The tool is looked at first because a selected tool can come with its set; in the other order it
// would be shown under the set's name.
std::optional<std::string> subject(const ToolChestModel::Selection& selected) {
  if (selected.tool) return "\u201C" + ToolChestModel::title(*selected.tool) + "\u201D";
  if (selected.set) return "\u201C" + ToolChestModel::title(*selected.set) + "\u201D";
  return std::nullopt;
}

std::vector<Item> menu(const std::optional<std::string>& subject, bool linked, const std::vector<Json>& projectTools) {
  std::vector<Item> items;
  Item share;
  share.title = subject ? "Share " + *subject + " with Project\u2026" : std::string("Share with Project\u2026");
  // Sharing needs both a selected row and a link. The tooltip tests the link first, so an unlinked
  // document with nothing selected speaks of the connection.
  share.enabled = subject && linked;
  share.tooltip = !linked ? std::string("This document isn\u2019t connected to a sync project")
                  : subject ? "Send " + *subject + " to the project\u2019s shared tools"
                            : std::string("Select a tool or a set in the list first");
  items.push_back(std::move(share));
  if (!linked)
    items.push_back({Item::Kind::note, "Connect this document to a sync project to share tools", false,
                     "Document \u25B8 Sync connects a document to a project", nullptr});
  // Without project tools the menu ends here, so "Remove All Project Tools" never stands alone.
  if (projectTools.empty()) return items;
  Json all = Json::array();
  for (std::size_t i = 0; i < projectTools.size(); ++i) {
    const Json& tool = projectTools[i];
    auto set = json::str(tool, "set");
    auto name = json::str(tool, "name");
    // Set "Walls" and name "Door" give "Walls ▸ Door"; with only one of the two, that one stands
    // without the arrow.
    std::string title = set ? *set : "";
    if (name) title += (set ? " \u25B8 " : "") + *name;
    // A single removal is still an array, of one object. It identifies the tool by name and set,
    // with null for no set and empty text for no name.
    Json key = Json::array({Json{{"name", name.value_or("")}, {"set", set ? Json(*set) : Json(nullptr)}}});
    items.push_back({Item::Kind::remove, title, true, "", std::move(key)});
    // Removing all sends positions instead of names: three tools give [0,1,2]. They hold only for
    // the list this menu was built from.
    all.push_back(i);
  }
  items.push_back({Item::Kind::removeAll, "Remove All Project Tools", true, "", std::move(all)});
  return items;
}

std::vector<Json> sharedEntries(const ToolChestModel::Selection& selected) {
  if (!selected.set) return {};
  auto shared = [&](const ToolChestModel::ToolRef& tool) {
    // The edits go to a copy, so the chest's own entry keeps its "set" as it was. Anything but an
    // object becomes an empty object first, since erasing by key needs one.
    Json entry = tool->entry.is_object() ? tool->entry : Json::object();
    if (selected.set->name.empty()) entry.erase("set");
    else entry["set"] = selected.set->name;
    return entry;
  };
  std::vector<Json> out;
  if (selected.tool) {
    // A tool that its set no longer holds is not shared, and the result is empty.
    if (ToolChestModel::indexOf(*selected.set, selected.tool) >= 0) out.push_back(shared(selected.tool));
    return out;
  }
  for (const auto& tool : selected.set->tools) out.push_back(shared(tool));
  return out;
}

Question shareQuestion(const std::vector<Json>& shared, const std::optional<std::string>& project) {
  const std::string where = project ? *project : std::string("the project");
  Question q;
  // One entry is named, or called "Tool" when it has no name; any other number, zero included, is
  // given as a count.
  q.title = shared.size() == 1
                ? "Share \u201C" + json::str(shared[0], "name").value_or("Tool") + "\u201D with " + where + "?"
                : "Share " + std::to_string(shared.size()) + " tools with " + where + "?";
  q.detail = "Everyone in the project sees them under Tool Chest \u25B8 Project Tools while a document of the project "
             "is open. A tool there with the same name and set is replaced.";
  if (auto warning = SignatureCodec::exportWarning(shared)) q.detail += "\n\n" + *warning;
  return q;
}

// Defined through the reason, so a row's state and its explanation cannot disagree.
bool armable(const Json& entry) { return !unarmableReason(entry).has_value(); }

std::optional<std::string> unarmableReason(const Json& entry) {
  auto type = json::str(entry, "type");
  if (!type || type->empty()) return "This tool names no kind of markup to draw.";
  if (*type == "stamp" || *type == "snapshot" || *type == "place" || Tool::by(*type)) return std::nullopt;
  // The type may come from outside and be of any length, so only its first 40 characters are
  // quoted.
  return "The drawing has no \u201C" + unicode::firstCharacters(*type, 40) + "\u201D tool to draw this with.";
}

}  // namespace quova::ProjectTools
