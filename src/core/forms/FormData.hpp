#pragma once
// The form commands' plain parts: the data file's format and name in the export panel, the file's
// bytes on disk, the engine scripts, the confirmations and the messages. No GTK.
#include <filesystem>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::forms {

enum class DataFormat { json, fdf };

// The export panel's format choice: its id and its items ("json" first, chosen at first).
inline constexpr std::string_view formatChoice = "format";
inline constexpr std::string_view formatJsonItem = "json";
inline constexpr std::string_view formatFdfItem = "fdf";
inline constexpr std::string_view formatJsonLabel = "JSON";
inline constexpr std::string_view formatFdfLabel = "FDF (Acrobat)";

// FDF when that item is chosen or the name's extension is "fdf" in any case; JSON otherwise.
DataFormat formatOf(std::string_view chosenItem, std::string_view fileName);
// The name the file is written under: a ".json" or ".fdf" extension (in any case) or none becomes the
// format's; any other extension stays as typed.
std::string nameFor(std::string_view fileName, DataFormat format);
// The name first proposed: the document's name without its extension, or "Form", then " data.json".
std::string proposedName(const std::optional<std::filesystem::path>& document);
// What the engine's export call is given.
std::string_view formatArgument(DataFormat format);

// The engine's text as the file's bytes: UTF-8 for JSON, ISO Latin 1 for FDF (a character past U+00FF,
// which the engine never writes into FDF, becomes "?").
std::string fileBytes(std::string_view text, DataFormat format);
// The text of a data file's bytes: UTF-8, else ISO Latin 1 (UTF-16 after its byte order mark).
std::string fileText(std::string_view bytes);

// The engine scripts and their arguments.
inline constexpr std::string_view clearCall = "window.quova.clearForm()";
inline constexpr std::string_view flattenScript = "return await window.quova.flattenForm()";
inline constexpr std::string_view exportScript = "return window.quova.exportFormData(format)";
inline constexpr std::string_view importScript = "return window.quova.importFormData(text)";

// A question put to the user before a command changes the form.
struct Confirmation {
  std::string message;
  std::string detail;
  std::string button;
};
Confirmation clearConfirmation();
Confirmation flattenConfirmation(long long fields);
// Before the export writes over a file whose name the chosen format gave.
Confirmation replaceConfirmation(std::string_view fileName, std::string_view folderName);

// The import panel's message.
std::string importPanelMessage();

// An alert shown to the user.
struct Notice {
  std::string message;
  std::string detail;
};
// The import's answer: none when it filled fields in, else "Nothing to fill in" naming the file.
std::optional<Notice> importNotice(const std::optional<Json>& answer, std::string_view fileName);
Notice flattenFailed(std::string_view error);
Notice exportFailed(std::string_view error);
Notice writeFailed(std::string_view fileName, std::string_view reason);
Notice readFailed(std::string_view fileName, std::string_view reason);

// Form data files larger than this are refused before they are read, as the other imports refuse theirs.
inline constexpr std::uintmax_t kMaxDataBytes = std::uintmax_t{64} << 20;
// A data file's text (fileText of its bytes), or the alert that says why it was not read: larger than
// kMaxDataBytes (before the read, and again after it for a file that grew), not a file, or unreadable.
// Reads the disk: callers run it off the main thread.
std::expected<std::string, Notice> readDataFile(const std::filesystem::path& file);

// The page commands that a field being edited on the sheet disables (its own keys edit the field).
bool isPageCommand(std::string_view command);

}  // namespace quova::forms
