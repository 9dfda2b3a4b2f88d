#pragma once
// The Tool Chest window's exchange of the whole chest: the panel texts of its export, which chosen
// files are Tool Chest files and which are Revu tool sets, what a tool-set conversion adds to an
// import, and the report of the merge.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/chest/ToolChestModel.hpp"
#include "core/chest/ToolSetImport.hpp"
#include "core/foundation/Json.hpp"

namespace quova::ToolChestTransfer {

// The name the export proposes.
inline constexpr std::string_view kFileName = "Tool Chest.quova-tools.json";
// At most this many skipped tools are named in an import's report; nothing marks the others.
inline constexpr std::size_t kSkippedNamed = 6;

// The export panel's message, with the warning about signature pictures among the entries.
std::string exportMessage(const std::vector<Json>& entries);
// The import panel's message.
std::string importMessage();

// The chosen files split by their extension, each list in the chosen order: "json" in any letter
// case is a Tool Chest file; everything else goes to the tool-set conversion.
struct Split {
  std::vector<std::filesystem::path> chestFiles;
  std::vector<std::filesystem::path> toolSetFiles;
};
Split split(const std::vector<std::filesystem::path>& files);

// Appends a conversion's tools (set by set) to the incoming entries and its notes to the failure
// lines, then, when tools were skipped, "Not imported (K): " and the first six as name (reason).
void takeConverted(std::vector<Json>& incoming, std::vector<std::string>& failures, const ToolSetImportResult& result);

// The report of a merge: "Imported N tool(s)" or "Nothing new to import"; the failure lines, else
// "N were already in the Tool Chest." when some were, else nothing.
struct Report {
  std::string title;
  std::string detail;
};
Report report(const ToolChestModel::Merged& merged, const std::vector<std::string>& failures);

}  // namespace quova::ToolChestTransfer
