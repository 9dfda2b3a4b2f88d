#pragma once
// The sample drawing and the sample set the application carries in its resources ("Samples/A-101 First
// Floor Plan.pdf" and "Samples/set/*.pdf"), copied on request into "Quova Samples" in the user's
// documents folder (or QUOVA_SAMPLES_DEST as given), and the rules of the welcome window's sample card.
// A copy never replaces anything at its target, not even a dangling link, and never follows a link
// there. Main thread (the copies are small and run in the link's action).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

class SettingsStore;

namespace SampleSet {

inline constexpr std::string_view folderName = "Quova Samples";
inline constexpr std::string_view sampleName = "A-101 First Floor Plan.pdf";
inline constexpr std::string_view bundledSetFolder = "set";
inline constexpr std::string_view setFolderName = "Sample Set";
inline constexpr std::string_view title = "Try the sample set";
inline constexpr std::string_view detail = "27 review markups and a 12-sheet set.";
inline constexpr std::string_view drawingTitle = "Open the sample drawing";
inline constexpr std::string_view setTitle = "Open the sample set";
inline constexpr double cardHeight = 60;
inline constexpr double gap = 4;

// The samples folder inside `resources`, when it holds the sample drawing.
std::optional<std::filesystem::path> bundledRoot(const std::filesystem::path& resources);
// QUOVA_SAMPLES_DEST when set and not empty (`override`), else "Quova Samples" in `documents`.
std::filesystem::path destination(const char* override, const std::filesystem::path& documents);
// The folder's PDFs (by extension, any case; hidden names left out), sorted by name in code-point order.
std::vector<std::filesystem::path> bundledPDFs(const std::filesystem::path& folder);

// The outcome of one copy: copied, already there, or failed with the reason.
struct Copy {
  enum class Result { copied, exists, failed };
  Result result = Result::failed;
  std::string reason;
};
// Copies `source` to `target` unless anything (a dangling link included) is at the target; makes the
// target's folders. The copy is written beside the target and moved into place without replacing.
Copy copyIfMissing(const std::filesystem::path& source, const std::filesystem::path& target);

// What installing gave: the installed path and, when a copy failed or the installed item is missing
// afterwards, the reason.
struct Installed {
  std::filesystem::path path;
  std::optional<std::string> failure;
};
Installed installDrawing(const std::filesystem::path& root, const std::filesystem::path& destination);
Installed installSet(const std::filesystem::path& root, const std::filesystem::path& destination);

// Whether the card shows: the samples are carried and the card was not used.
bool showsCard(bool bundled, bool hidden);
bool hidden(const SettingsStore& store);
// The card's share of the room above the recents.
inline double shift(bool shows) { return shows ? cardHeight + gap : 0; }

// The seven lines of the dry run (without the "[sample] " prefix).
std::vector<std::string> dryRun(const std::optional<std::filesystem::path>& root, const std::filesystem::path& destination,
                                bool cardShown);

}  // namespace SampleSet
}  // namespace quova
