#pragma once
// A folder of drawings as a set: its PDF files in listing order, in the set's stored order, and the
// entries the sidebar's set mode shows for them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quova {

// One file of the set as the sidebar lists it.
struct SetFile {
  std::filesystem::path url;
  std::string label;              // the file name without its extension
  std::string folder;             // empty in the set's own folder, else the subfolder's name
  std::optional<long long> count; // the file's markups; not counted when the set is opened
  bool operator==(const SetFile&) const = default;
};

namespace SetListing {

// Whether a file name has the extension "pdf" in any case.
bool isPdfName(const std::filesystem::path& file);
// Hidden names begin with a dot.
bool isHidden(const std::filesystem::path& file);

// The PDF files of `folder`, hidden entries left out, sorted by name in the file manager's order;
// the PDF files of each direct subfolder stand, sorted the same way, at that subfolder's place.
// Deeper folders are not read. A folder that cannot be listed gives no files.
std::vector<std::filesystem::path> list(const std::filesystem::path& folder);

// The files in the set's stored order: those named in the "order" list (paths relative to the set
// folder) of "<folder>/.quova/set.json" first, in that order, then the others as given. The files
// come back as given when the order file is missing or unreadable.
std::vector<std::filesystem::path> ordered(std::vector<std::filesystem::path> files,
                                           const std::filesystem::path& folder);

// One sidebar entry per file, in the given order.
std::vector<SetFile> entries(const std::vector<std::filesystem::path>& files, const std::filesystem::path& folder);

}  // namespace SetListing
}  // namespace quova
