#pragma once
// The texts of the batch slip-sheet: its confirmation, the answer when nothing matches, the finished
// alert and the diagnostic lines of unattended runs.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sets/BatchSlipPlan.hpp"

namespace quova::BatchSlipText {

// The folder panel of the batch slip-sheet.
inline constexpr const char* panelMessage =
    "Choose the folder with the newer issue. Files are matched by name; revision suffixes are ignored.";
inline constexpr const char* panelButton = "Match Files";

// "Slip-sheet 3 of 12 sheets?"
std::string confirmTitle(std::size_t pairs, std::size_t setFiles);
// What happens, how many sheets stay as they are and, when several newer files share a name, which
// one is used (names relative to the newer issue's folder).
std::string confirmDetail(std::size_t unpaired, const std::vector<SlipAmbiguity>& ambiguities,
                          const std::filesystem::path& newerFolder);
inline constexpr const char* noMatchTitle = "No matching files";
std::string noMatchDetail(std::size_t distinctKeys, const std::filesystem::path& newerFolder);
inline constexpr const char* finishedTitle = "Slip-sheet finished";
std::string finishedDetail(int replaced, const std::vector<std::string>& skipped);
// "[batch] 3 pairs"
std::string pairsLine(std::size_t pairs);
// "[batch] replaced 2 skipped [\"A-102.pdf\"]"
std::string reportLine(int replaced, const std::vector<std::string>& skipped);

}  // namespace quova::BatchSlipText
