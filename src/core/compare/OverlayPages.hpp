#pragma once
// Overlay Pages as logic: the sources and their colours, the alignment choices, the sheets a dialog
// opens with, the titles of the sheets of this document and of other files, the rules of the source
// rows (add, remove, change the file or the sheet), the overlay spec handed to the engine, the state
// of the alignment controls, the engine's preview answer, and the name a saved overlay is offered
// under. No GTK: the dialog in src/app/compare uses these.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::OverlayPages {

namespace fs = std::filesystem;

// One sheet of the overlay: of this document (no file) or of another PDF, drawn in `color` ("#RRGGBB").
struct OverlaySource {
  std::optional<fs::path> file;
  long long page = 0;
  std::string color;
  bool operator==(const OverlaySource&) const = default;
};

struct NamedColour {
  std::string name;
  std::string hex;
};
struct Alignment {
  std::string title;
  std::string key;
};

// Blue, Red, Green, Magenta: the colour of each source position.
const std::vector<NamedColour>& colors();
// Automatic "auto", None "none", Pick Points "points".
const std::vector<Alignment>& alignments();
// The alignment key of a pop-up index (the first for one outside the table).
std::string alignmentKey(std::size_t index);
inline constexpr std::size_t maxSources = 4;
inline constexpr std::size_t minSources = 2;

// The two sheets the dialog opens with: the two selected sheets; else the current sheet and the next
// (the current twice on the last); else, with a file chosen last, the current sheet against that
// file's first. A file that is the document's own counts as this document.
std::vector<OverlaySource> presetSources(const std::vector<long long>& selected, long long pageIndex,
                                         long long pageCount, const std::optional<fs::path>& lastFile,
                                         const std::optional<fs::path>& docFile);

// The titles of another file's sheets from its page labels: a label that is empty or just the page's
// number gives "Page <n>".
std::vector<std::string> fileTitles(const std::vector<std::string>& labels);
// The titles of this document's sheets from its page records: "<label> — <title>", "Sheet <n>" for a
// sheet without a label; `pageCount` sheets at least.
std::vector<std::string> docTitles(long long pageCount, const std::vector<Json>& pages);

// Other files' titles, read once per file while the application runs. `read` answers the page labels,
// or nothing for a file that cannot be read (which is tried again next time).
class TitleCache {
 public:
  using Reader = std::function<std::optional<std::vector<std::string>>(const fs::path&)>;
  explicit TitleCache(Reader read) : read_(std::move(read)) {}
  std::vector<std::string> titles(const fs::path& file);

 private:
  Reader read_;
  std::map<fs::path, std::vector<std::string>> cache_;
};

// The other files chosen through "Choose File…" while the application runs, the last chosen last.
// Choosing one moves it to the end; the document's own file is never entered.
void chooseFile(std::vector<fs::path>& files, const fs::path& file);

// The file pop-up of a row: "This Document", then the chosen files but the document's own, each with
// its file; `selected` is the row's item for the source's file (0, this document, when not listed).
struct FileItem {
  std::string title;
  std::optional<fs::path> file;
  std::string tooltip;
};
struct FileMenu {
  std::vector<FileItem> items;
  std::size_t selected = 0;
};
inline constexpr std::string_view chooseFileTitle = "Choose File\u2026";
FileMenu fileMenu(const std::vector<fs::path>& files, const std::optional<fs::path>& docFile,
                  const std::optional<fs::path>& sourceFile);

// The sheet count of a source's file, for clamping.
using SheetCount = std::function<long long(const std::optional<fs::path>& file)>;
// The rows' rules. Each answers whether the sources changed (the picked points then no longer hold,
// except after a colour change, which keeps them).
bool addSource(std::vector<OverlaySource>& sources, const SheetCount& count);
bool removeSource(std::vector<OverlaySource>& sources, std::size_t index);
bool setSheet(std::vector<OverlaySource>& sources, std::size_t index, long long page);
// A file picked from the pop-up (nothing: this document): the sheet is kept where the new file has it.
bool setFile(std::vector<OverlaySource>& sources, std::size_t index, const std::optional<fs::path>& file,
             const SheetCount& count);
// A file chosen with the open panel: the document's own file makes the row this document again; another
// enters the list of chosen files. The row starts at the file's first sheet.
bool chooseSourceFile(std::vector<OverlaySource>& sources, std::vector<fs::path>& files, std::size_t index,
                      const fs::path& chosen, const std::optional<fs::path>& docFile);

// Picked points: one list of [x, y] per source.
using Points = std::vector<std::vector<std::pair<double, double>>>;

// The overlay spec. `urlOf` answers another file's document URL (the dialog registers each file with
// the document's scheme once).
using FileUrl = std::function<std::string(const fs::path&)>;
Json sourceSpec(const OverlaySource& source, const FileUrl& urlOf);
Json spec(const std::vector<OverlaySource>& sources, const std::string& alignKey, const std::optional<Points>& points,
          const FileUrl& urlOf);
// The spec a render runs with: inserted as a new sheet, or written to the document URL `out`.
Json renderSpec(Json spec, const std::optional<std::string>& out);

// The pick button, the points label and "Overlay" for an alignment and the picked points.
struct AlignControls {
  bool pickShown = false;
  std::string pickTitle;
  std::string pointsLabel;
  bool overlayEnabled = true;
  bool operator==(const AlignControls&) const = default;
};
AlignControls alignControls(const std::string& alignKey, const std::optional<Points>& points, std::size_t sourceCount);

// The engine's preview answer: ignored (a cancelled preview, or one that can't be read), a failure
// shown in the label, or the picture's PNG bytes (none when "png" can't be read) and the label.
struct PreviewAnswer {
  enum class Kind { ignore, failed, shown } kind = Kind::ignore;
  std::optional<std::vector<std::uint8_t>> png;
  std::string label;
};
PreviewAnswer previewAnswer(const std::optional<Json>& value, const std::optional<std::string>& error);
// The bytes of a data URL: strict Base64 after its first comma.
std::optional<std::vector<std::uint8_t>> dataUrlBytes(std::string_view url);

// Whether an engine error is a cancelled run's.
bool cancelledError(const std::string& error);
// The name a saved overlay is offered under: the label ("Overlay" when empty) with "/" and ":" made
// "-", cut to 120 characters, then ".pdf".
std::string saveName(const std::string& label);

// The render's answer: the line printed for a saved overlay, the alert of a failure.
std::string savedLine(const fs::path& file);
inline constexpr std::string_view failureMessage = "Couldn\u2019t make the overlay";
// Save as PDF… chose the file of a document that is open: "Choose another name", and why.
inline constexpr std::string_view openFileTitle = "Choose another name";
std::string openFileMessage(const std::string& name);

// The engine bodies, of the named argument "spec" (JSON text).
std::string_view previewBody();
std::string_view renderBody();
std::string_view closeCall();

}  // namespace quova::OverlayPages
