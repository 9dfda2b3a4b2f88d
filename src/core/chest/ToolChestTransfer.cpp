/*
 * Words and sorts what goes in and out when the whole chest is exchanged. On the way in, split
 * divides the chosen files into two lists. A conversion result for the second list is folded by
 * takeConverted into the same entries and failure lines the import already holds, and report words
 * the outcome once the merge has its counts. No state is kept here, so the caller owns both
 * vectors and must gather every failure line before calling report.
 */
#include "core/chest/ToolChestTransfer.hpp"

#include <cctype>

#include "core/chest/ToolSetExport.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::ToolChestTransfer {

std::string exportMessage(const std::vector<Json>& entries) {
  return ToolSetExport::withPictureWarning(
      "The whole Tool Chest, for another " + std::string(ProductName::display) + " user or another computer.", entries);
}

std::string importMessage() {
  return "Choose a " + std::string(ProductName::display) +
         " Tool Chest (.quova-tools.json), a Revu tool set (.btx, or a .zip holding some) or a Revu profile (.bpx, "
         "for its tool sets).";
}

Split split(const std::vector<std::filesystem::path>& files) {
  Split out;
  for (const auto& file : files) {
    // extension() answers the last extension alone, so "Tool Chest.quova-tools.json" is judged by
    // ".json". A name without an extension lands in toolSetFiles.
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    (extension == ".json" ? out.chestFiles : out.toolSetFiles).push_back(file);
  }
  return out;
}

void takeConverted(std::vector<Json>& incoming, std::vector<std::string>& failures, const ToolSetImportResult& result) {
  for (const auto& set : result.sets) incoming.insert(incoming.end(), set.tools.begin(), set.tools.end());
  failures.insert(failures.end(), result.notes.begin(), result.notes.end());
  if (result.skipped.empty()) return;
  // The count covers all skipped tools: with 8 skipped the line starts "Not imported (8): " and
  // names 6.
  std::string line = "Not imported (" + std::to_string(result.skipped.size()) + "): ";
  for (std::size_t i = 0; i < result.skipped.size() && i < kSkippedNamed; ++i) {
    if (i) line += ", ";
    line += result.skipped[i].name + " (" + result.skipped[i].reason + ")";
  }
  failures.push_back(std::move(line));
}

Report report(const ToolChestModel::Merged& merged, const std::vector<std::string>& failures) {
  Report r;
  r.title = merged.fresh == 0 ? std::string("Nothing new to import")
                              : "Imported " + std::to_string(merged.fresh) + " tool" + (merged.fresh == 1 ? "" : "s");
  // Failure lines displace the count of tools already present; the two are not shown together.
  if (!failures.empty()) {
    for (std::size_t i = 0; i < failures.size(); ++i) r.detail += (i ? "\n" : "") + failures[i];
  } else if (merged.already > 0) {
    r.detail = std::to_string(merged.already) + " were already in the Tool Chest.";
  }
  return r;
}

}  // namespace quova::ToolChestTransfer
