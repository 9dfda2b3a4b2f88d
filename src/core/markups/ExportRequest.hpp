#pragma once
// What the Markups List hands the drawing engine for a workbook or a take-off: the columns, their
// names, the title, the grouping with each group's row count, and the rows by id (or by file path and
// id over a set); and how the engine's answer becomes the bytes of the file.
//
// No display needed.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova {

class MarkupRowModel;

namespace ExportRequest {

// The request for the list as it stands. `documentPath` is the open file (none without one); `setName`
// is the set folder's name while a set is open.
Json build(const MarkupRowModel& model, bool sheetPerGroup, const std::optional<std::string>& documentPath,
           const std::optional<std::string>& setName);

// The take-off groupings: "space", "layer", "page", "status", and "file" over a set.
bool takeoffKey(std::string_view key, bool overSet);

// The take-off's two formats. The file written is the name the save dialog confirmed, made to end with
// the chosen format's extension: kept when it already does (in any letter case), replacing the other
// format's extension, else added ("plan.v2" becomes "plan.v2.csv").
enum class TakeoffFormat { xlsx, csv };
std::string takeoffPath(std::string_view confirmed, TakeoffFormat format);
// The format a name's extension stands for (".csv" in any letter case is CSV, ".xlsx" a workbook), or none.
std::optional<TakeoffFormat> takeoffFormatOf(std::string_view path);

// The bytes to write from the engine's answer (JSON text of an object): the Base64 "data", or for a
// take-off written to a ".csv" path (any letter case) the "csv" text. None when it is unusable
// (missing, not text, not strict Base64, or no bytes at all).
std::optional<std::string> bytes(const Json& answer, bool takeoff, std::string_view path);

// The diagnostic line after a written file ("[list] xlsx …" or "[list] takeoff …"), without a line feed.
std::string report(const Json& answer, bool takeoff, const std::string& path, std::size_t size);

}  // namespace ExportRequest
}  // namespace quova
