/*
 * Turns a folder into the ordered file list of a set and its sidebar entries. list reads the
 * folders, ordered rearranges files by the stored order, and entries labels them without changing
 * their sequence. ordered and entries compare standardized paths but return the paths as they were
 * given.
 */
#include "core/sets/SetListing.hpp"

#include <algorithm>
#include <map>

#include "core/document/Autosave.hpp"
#include "core/foundation/Json.hpp"
#include "core/sets/NaturalOrder.hpp"
#include "core/sets/SetJson.hpp"

namespace fs = std::filesystem;

namespace quova::SetListing {

namespace {

// The entries of a folder without hidden ones, sorted by name; none when it cannot be listed.
std::vector<fs::directory_entry> sortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return out;
  // A failure partway ends the loop and keeps the entries read so far.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!isHidden(it->path())) out.push_back(*it);
  }
  std::stable_sort(out.begin(), out.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return naturalLess(a.path().filename().string(), b.path().filename().string());
  });
  return out;
}

bool isFolder(const fs::directory_entry& entry) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder is not taken for a folder and list
  // does not look inside it.
  auto status = entry.symlink_status(ec);
  return !ec && fs::is_directory(status);
}

}  // namespace

bool isPdfName(const fs::path& file) {
  std::string ext = file.extension().string();
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".pdf";
}

bool isHidden(const fs::path& file) {
  auto name = file.filename().string();
  return !name.empty() && name.front() == '.';
}

std::vector<fs::path> list(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : sortedEntries(folder)) {
    if (isPdfName(entry.path())) {
      files.push_back(entry.path());
    } else if (isFolder(entry)) {
      for (const auto& inner : sortedEntries(entry.path()))
        if (isPdfName(inner.path())) files.push_back(inner.path());
    }
  }
  return files;
}

std::vector<fs::path> ordered(std::vector<fs::path> files, const fs::path& folder) {
  auto order = json::strings(SetOps::readSetJSON(folder), "order");
  if (!order || order->empty()) return files;

  const fs::path base = Autosave::standardized(folder);
  // Each file by its standardized path; of two spellings of one file the first is the one placed.
  std::map<fs::path, std::size_t> byPath;
  for (std::size_t i = 0; i < files.size(); ++i) byPath.emplace(Autosave::standardized(files[i]), i);
  std::vector<fs::path> out;
  std::vector<bool> taken(files.size(), false);
  // A name that matches no file, or one already placed, is skipped: files A, B, C with the order
  // C, X, A, C give C, A, and the loop below adds B.
  for (const auto& relative : *order) {
    auto it = byPath.find(Autosave::standardized(base / relative));
    if (it == byPath.end() || taken[it->second]) continue;
    taken[it->second] = true;
    out.push_back(files[it->second]);
  }
  // A second spelling of a placed file also ends up here, so no input file is dropped.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!taken[i]) out.push_back(files[i]);
  return out;
}

std::vector<SetFile> entries(const std::vector<fs::path>& files, const fs::path& folder) {
  const fs::path base = Autosave::standardized(folder);
  std::vector<SetFile> out;
  out.reserve(files.size());
  for (const auto& file : files) {
    SetFile entry;
    entry.url = file;
    entry.label = file.stem().string();
    // The direct parent gives the name: in the set /s, /s/1.pdf gets an empty folder and
    // /s/A/1.pdf gets "A".
    fs::path parent = Autosave::standardized(file).parent_path();
    if (parent != base) entry.folder = parent.filename().string();
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace quova::SetListing
