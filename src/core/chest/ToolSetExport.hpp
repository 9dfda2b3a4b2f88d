#pragma once
// Writing the Tool Chest's sets as Revu tool sets (.btx): the entries and title a set is written with,
// the file names of sets, the engine's answer, the written file's bytes and the texts of the report.
// The conversion itself is the drawing engine's exportToolSet.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chest/ToolChestModel.hpp"
#include "core/chest/ToolSetImport.hpp"
#include "core/foundation/Json.hpp"

namespace quova::ToolSetExport {

// The name the unnamed set is written under.
inline constexpr std::string_view kMyTools = "My Tools";
// At most this many left-out tools are named in the report; nothing marks the others.
inline constexpr std::size_t kLeftOutNamed = 8;
// The engine's call, with the arguments "entries" and "title".
inline constexpr std::string_view kCall = "return await window.quova.exportToolSet(entries, { title })";

// The set's title: its name, or "My Tools" for the unnamed set.
std::string title(const ToolChestModel::SetNode& set);
// The set's entries in order, each with its "set" replaced by the set's title.
std::vector<Json> entries(const ToolChestModel::SetNode& set);

// The file name for a set's name: each of / \ : ? * " < > | becomes a hyphen, spaces and tabs at
// both ends go, and ".btx" follows ("My Tools.btx" for the unnamed set).
std::string fileName(std::string_view setName);
// The file names of sets written into one folder, in order: a name that an earlier set already took
// (whatever its letter case) gets the first free number, "Name 2.btx", "Name 3.btx" ….
std::vector<std::string> distinctFileNames(const std::vector<std::string>& setNames);

// The panel's message followed by a line break and the warning about signature pictures in the clear
// among the entries, or the message alone when they hold none.
std::string withPictureWarning(std::string message, const std::vector<Json>& entries);

// What writing one set gave.
struct Written {
  long long written = 0;
  std::vector<SkippedTool> skipped;
  std::optional<std::string> error;
};

// The engine's answer: the tool-set text when there is one (with `written` and `skipped`), else the
// error to report (the engine's, or "The page couldn't write the set.").
struct Answer {
  std::optional<std::string> text;
  Written result;
};
Answer readAnswer(const std::optional<Json>& value, const std::optional<std::string>& error);

// The bytes of a .btx file: the byte-order mark EF BB BF, then the text as UTF-8.
std::string fileBytes(std::string_view text);
// Writes the bytes in one step; the answer's error is the system's description of a failure.
std::expected<void, std::string> writeFile(const std::filesystem::path& file, std::string_view text);

// "“Name.btx”", and "N tool set(s) in “Folder”".
std::string fileWhat(std::string_view fileName);
std::string setsWhat(std::size_t sets, std::string_view folderName);

// The report of an export.
struct Report {
  std::string title;
  std::string detail;
};
Report report(const Written& result, std::string_view what);
// "Left out (K): " and the first eight as name (reason), joined with ", ".
std::string leftOutLine(const std::vector<SkippedTool>& skipped);

// Adds one set's result to the running totals of a folder export; its error becomes the line
// "Set name: error".
void addUp(Written& totals, std::vector<std::string>& errorLines, std::string_view setTitle, const Written& one);
// The totals as one result: the error lines joined with line breaks, or no error.
Written total(Written totals, const std::vector<std::string>& errorLines);

}  // namespace quova::ToolSetExport
