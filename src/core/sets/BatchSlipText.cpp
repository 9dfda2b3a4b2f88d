/*
 * Builds the batch's user texts and log lines from counts and names passed in, keeping no state.
 * File names in the confirmation go through shownName and quoted, so that equal names in different
 * subfolders can be told apart.
 */
#include "core/sets/BatchSlipText.hpp"

namespace fs = std::filesystem;

namespace quova::BatchSlipText {

namespace {
std::string quoted(const std::string& name) { return "\u201C" + name + "\u201D"; }

// A file below the folder keeps its subfolder, as in "arch/A-101.pdf" for "/new/arch/A-101.pdf" in
// "/new". When no relative path exists or it would climb out with "..", the bare file name is
// shown.
std::string shownName(const fs::path& file, const fs::path& folder) {
  auto relative = file.lexically_relative(folder);
  return relative.empty() || *relative.begin() == ".." ? file.filename().string() : relative.string();
}
}  // namespace

std::string confirmTitle(std::size_t pairs, std::size_t setFiles) {
  return "Slip-sheet " + std::to_string(pairs) + " of " + std::to_string(setFiles) + " sheets?";
}

std::string confirmDetail(std::size_t unpaired, const std::vector<SlipAmbiguity>& ambiguities,
                          const fs::path& newerFolder) {
  // Noun, verb and pronoun must change together: 1 gives "1 sheet has no newer file and stays as
  // it is", while 0 and 2 take the plural.
  bool one = unpaired == 1;
  std::string text = "Each matched sheet is replaced by its newer file, keeping every markup, and saved. " +
                     std::to_string(unpaired) + " sheet" + (one ? " has" : "s have") + " no newer file and stay" +
                     (one ? "s" : "") + " as " + (one ? "it is" : "they are") + ".";
  if (ambiguities.empty()) return text;
  text += "\n\n";
  text += ambiguities.size() == 1 ? "1 sheet has" : std::to_string(ambiguities.size()) + " sheets have";
  text += " more than one newer file; the highest revision, then the newest file, is used: ";
  for (std::size_t i = 0; i < ambiguities.size(); ++i) {
    const auto& a = ambiguities[i];
    if (i) text += "; ";
    text += quoted(shownName(a.chosen, newerFolder)) + " over ";
    for (std::size_t k = 0; k < a.passedOver.size(); ++k) {
      // The last name is joined with "and", the ones before it with commas: three passed-over
      // files read "a", "b" and "c". Groups are parted by semicolons so that these commas stay
      // unambiguous.
      if (k) text += k + 1 == a.passedOver.size() ? " and " : ", ";
      text += quoted(shownName(a.passedOver[k], newerFolder));
    }
  }
  return text + ".";
}

std::string noMatchDetail(std::size_t distinctKeys, const fs::path& newerFolder) {
  // A folder path ending in a slash has an empty file name, so "/new/" takes its name from the
  // parent path "/new".
  auto name = newerFolder.filename().empty() ? newerFolder.parent_path().filename() : newerFolder.filename();
  return "None of the " + std::to_string(distinctKeys) + " PDFs in " + quoted(name.string()) +
         " has the same name as a sheet in this set (revision suffixes like \u201C_R2\u201D or \u201C rev 3\u201D "
         "are ignored).";
}

std::string finishedDetail(int replaced, const std::vector<std::string>& skipped) {
  std::string text = std::to_string(replaced) + " sheet" + (replaced == 1 ? "" : "s") + " replaced and saved.";
  if (skipped.empty()) return text;
  text += " Skipped (no matching sheet number inside the files): ";
  for (std::size_t i = 0; i < skipped.size(); ++i) text += (i ? ", " : "") + skipped[i];
  return text + ".";
}

std::string pairsLine(std::size_t pairs) { return "[batch] " + std::to_string(pairs) + " pairs"; }

std::string reportLine(int replaced, const std::vector<std::string>& skipped) {
  std::string text = "[batch] replaced " + std::to_string(replaced) + " skipped [";
  // The separator carries the opening quote of the next name, so two names give ["a", "b"] and an
  // empty list gives [].
  for (std::size_t i = 0; i < skipped.size(); ++i) text += (i ? ", \"" : "\"") + skipped[i] + "\"";
  return text + "]";
}

}  // namespace quova::BatchSlipText
