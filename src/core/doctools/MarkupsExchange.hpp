#pragma once
// Markups exchange without the windows: the Markups menu's Export Markups… and Import Markups…, the
// Tools menu's Manage Tool Chest…, the export dialog's Format and Markups pop-ups and the name that
// follows the format, the engine's calls and how their answers read, the import's file read (refused
// unread past 64 MB), the report of an import in words, and the developer runs "--exportbax",
// "--importbax" and "--exportbtx" with their engine scripts and result lines. The engine writes and
// reads the files' content; here it is opaque text.
//
// Stateless; the dialogs and the developer runs call it on the main thread.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::MarkupsExchange {

// ---- Menus ----

extern const Command exportMarkups;
extern const Command importMarkups;
extern const Command manageToolChest;
// The commands this file adds, for the registry.
const std::vector<const Command*>& commands();
// A separator, Export Markups… and Import Markups… at the end of the Markups menu; Manage Tool Chest…
// right after the Tools menu's Tool Chest submenu (itself after Import Bluebeam Tool Set…).
void addMenus(MenuNode& bar);

// ---- Export ----

// The Format pop-up: "Bluebeam Markups (.bax)" and "<product> Markups (.json)".
std::array<std::string, 2> formatChoices();
// The engine's format word and the file extension of each Format item.
std::string_view engineFormat(unsigned index);
std::string_view extension(unsigned index);
// The name proposed before anything is typed: the document's file name without its extension, then
// " markups"; "markups" without a file.
std::string baseName(const std::optional<std::filesystem::path>& document);
// The name after the Format pop-up moved to `index`: the name typed without its extension (and without
// ".quova-markups" anywhere in it), or `base` when that leaves nothing, then the format's extension.
std::string nameForFormat(const std::string& typed, const std::string& base, unsigned index);

// The markups the All Markups item counts: every record but those whose "type" is "unknown" and whose
// "subject" is missing or empty.
std::size_t listedCount(const std::vector<Json>& markups);
// The Markups pop-up: "All Markups (<n>)" and "Selected Markups (<m>)".
std::array<std::string, 2> markupsChoices(std::size_t listed, std::size_t selected);
// The item it starts on: Selected Markups when something is selected.
inline unsigned initialMarkupsChoice(std::size_t selected) { return selected > 0 ? 1 : 0; }
std::string exportNote();

// The engine calls, with the named arguments "ids" and "format", and "text" and "options".
inline constexpr std::string_view exportBody = "return await window.quova.exportMarkups(ids, { format })";
inline constexpr std::string_view importBody = "return await window.quova.importMarkups(text, options)";
// The engine's arguments for an export: the ids of the selection, or null for all markups.
Json exportArguments(unsigned formatIndex, const std::optional<std::vector<std::string>>& ids);

struct Message {
  std::string title, detail;
  bool operator==(const Message&) const = default;
};
// The alert after an export the engine did not make: none when it did (any value but null).
std::optional<Message> exportFailure(const std::optional<Json>& value, const std::optional<std::string>& error);

// ---- Import ----

// Files larger than this are refused before they are read.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
// The file's text for the engine (decoded as a tool-set text is), or "Couldn't read <file>.".
std::expected<std::string, std::string> readFile(const std::filesystem::path& file);
// The engine's import answer: the result object, or the error text for the report.
struct Imported {
  std::optional<Json> result;
  std::optional<std::string> error;
};
Imported readAnswer(const std::optional<Json>& value, const std::optional<std::string>& error);
// The report of an import from `file`: its title and text.
Message report(const Json* result, const std::optional<std::string>& error, const std::string& file);
// The report of the engine's "markupsImported" message for a file dropped on the drawing.
Message droppedReport(const Json& message);
// The open dialog's message.
std::string importMessage();

// ---- Developer runs ----

// The JSON form goes to a path that ends in ".json" in any letter case; any other gets the Revu form.
bool isJsonPath(std::string_view path);
// The scripts of the runs and their named arguments.
extern const std::string_view exportRunScript;   // "format", "selection"
extern const std::string_view importCheckScript; // "text", "result", "save"
extern const std::string_view toolsScript;       // none
extern const std::string_view toolSetCheckScript; // "entries"
// "<prefix> <report>[ error <text>]": the report is the engine's text, or "null" without one.
std::string resultLine(std::string_view prefix, const std::optional<Json>& value, const std::optional<std::string>& error);
// The tool entries of the tools script's answer: a JSON array of objects, else none at all.
std::vector<Json> toolEntries(const std::optional<Json>& value);
// "[exchange] chest json <n> tools, read back <m>, equal <true|false>".
std::string chestLine(const std::vector<Json>& written, const std::vector<Json>& read);

}  // namespace quova::MarkupsExchange
