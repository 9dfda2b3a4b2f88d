#include "core/sets/SetListing.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/document/Autosave.hpp"
#include "core/foundation/Json.hpp"
#include "core/sets/NaturalOrder.hpp"

namespace fs = std::filesystem;

namespace quova::SetListing {

namespace {

// The entries of a folder without hidden ones, sorted by name; none when it cannot be listed.
std::vector<fs::directory_entry> sortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return out;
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
  auto status = entry.symlink_status(ec);
  return !ec && fs::is_directory(status);
}

}  // namespace

bool isPdfName(const fs::path& file) {
  std::string ext = file.extension().string();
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
  std::ifstream in(folder / ".quova" / "set.json", std::ios::binary);
  if (!in) return files;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto data = json::parse(text);
  if (!data) return files;
  auto order = json::strings(*data, "order");
  if (!order) return files;

  const fs::path base = Autosave::standardized(folder);
  std::vector<fs::path> out;
  std::vector<bool> taken(files.size(), false);
  for (const auto& relative : *order) {
    const fs::path wanted = Autosave::standardized(base / relative);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!taken[i] && Autosave::standardized(files[i]) == wanted) {
        taken[i] = true;
        out.push_back(files[i]);
        break;
      }
    }
  }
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
    fs::path parent = Autosave::standardized(file).parent_path();
    if (parent != base) entry.folder = parent.filename().string();
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace quova::SetListing
