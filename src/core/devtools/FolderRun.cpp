/*
 * Makes the choices of a folder run without keeping state between calls. options reads the
 * arguments, refusal compares the two folders, and listFolder filters and sorts the entries
 * through runOrder. For each file, mayDelete guards the inputs, outcome or timedOut gives the
 * result, and the line functions word it. Path comparisons share folderRunResolved, so links and
 * relative parts do not hide that two paths are the same.
 */
#include "core/devtools/FolderRun.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

namespace quova::FolderRun {

namespace fs = std::filesystem;

namespace {

// The last dot must stand exactly four characters before the end: in "a.pdf" it is at 1 and the
// size is 5. The leading dot test also drops a file named just ".pdf".
bool folderRunIsPdfName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 4 != name.size()) return false;
  std::string ext(name.substr(dot + 1));
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == "pdf";
}

// The file manager's sort key of a name (digits by value). The name is case-folded first: in the C
// locale the collation alone would put every capital before the small letters.
std::string folderRunSortKey(const std::string& name) {
  // Both GLib calls need UTF-8; a name in another encoding sorts by its bytes.
  if (!g_utf8_validate(name.c_str(), static_cast<gssize>(name.size()), nullptr)) return name;
  // GLib allocates both strings, so each is owned here and released with g_free on return.
  std::unique_ptr<gchar, decltype(&g_free)> folded(g_utf8_casefold(name.c_str(), -1), g_free);
  std::unique_ptr<gchar, decltype(&g_free)> key(
      g_utf8_collate_key_for_filename(folded ? folded.get() : name.c_str(), -1), g_free);
  return key ? std::string(key.get()) : name;
}

// A path resolved through links and "..", whether or not its last parts exist.
fs::path folderRunResolved(const fs::path& p) {
  std::error_code ec;
  // Each failure falls back to a weaker form, ending in a purely textual normalization, so the
  // caller gets a path to compare in every case and no error.
  fs::path absolute = fs::absolute(p, ec);
  if (ec) absolute = p;
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec) resolved = absolute.lexically_normal();
  // "a/b/" and "a/b" name the same folder.
  if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
    resolved = resolved.parent_path();
  return resolved;
}

}  // namespace

bool isActive(const LaunchArgs& args) { return args.has("--corpus"); }

std::optional<Options> options(const LaunchArgs& args) {
  auto folder = args.after("--corpus");
  if (!folder) return std::nullopt;
  Options o;
  o.folder = *folder;
  auto out = args.after("--out");
  o.out = out ? fs::path(*out) : o.folder / "out";
  o.reuseWindow = args.has("--reuse-window");
  o.leakCheck = args.has("--leakcheck");
  return o;
}

std::vector<std::string> runOrder(std::vector<std::string> names) {
  // Filtering comes first, so no sort key is computed for names that will not run.
  std::erase_if(names, [](const std::string& n) { return !folderRunIsPdfName(n); });
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  // The key is complete before the name is moved: std::move is only a cast, and the move itself
  // happens inside emplace_back, after both arguments are evaluated.
  for (auto& n : names) keyed.emplace_back(folderRunSortKey(n), std::move(n));
  // Only the keys are compared. The stable sort leaves "A.pdf" and "a.pdf", whose folded keys are
  // equal, in the order they came.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  out.reserve(keyed.size());
  for (auto& [key, name] : keyed) out.push_back(std::move(name));
  return out;
}

std::vector<fs::path> listFolder(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  // The error code form of increment does not throw for a read error. Such an error ends the walk,
  // and the names read before it are still run.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().string());
  }
  std::vector<fs::path> files;
  for (const auto& name : runOrder(std::move(names))) files.push_back(folder / name);
  return files;
}

std::optional<std::string> refusal(const fs::path& folder, const fs::path& out) {
  if (folderRunResolved(folder) != folderRunResolved(out)) return std::nullopt;
  return "[corpus] the output folder is the corpus folder itself, whose files would be replaced: " + out.string();
}

bool mayDelete(const fs::path& output, const std::vector<fs::path>& inputs) {
  const fs::path resolved = folderRunResolved(output);
  for (const auto& input : inputs) {
    std::error_code ec;
    // equivalent recognizes one file under two names, hard links included, but needs existing
    // files. The comparison of resolved paths covers the case where it fails.
    if (fs::equivalent(output, input, ec) || folderRunResolved(input) == resolved) return false;
  }
  return true;
}

Outcome outcome(const std::optional<Json>& value, const std::optional<std::string>& error) {
  // A usable answer object wins over an error passed with it; the error is read only in the last
  // return.
  if (value && value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    if (auto parsed = json::parse(text); parsed && parsed->is_object()) {
      Outcome o;
      const Json* line = json::member(*parsed, "line");
      o.status = line && line->is_string() ? line->get<std::string>() : text;
      // A missing "ok" counts as failed. {"ok":true,"line":"open ok"} passes with status "open
      // ok", while {"line":"open ok"} has the same status but fails.
      o.failed = json::boolean(*parsed, "ok") != true;
      return o;
    }
  }
  return {"open FAIL " + (error && !error->empty() ? *error : std::string("no result")), true};
}

Outcome timedOut() { return {"open FAIL timeout (" + std::to_string(kFileSeconds) + " s)", true}; }

std::string fileLine(std::string_view name, std::string_view status) {
  return "[corpus] " + std::string(name) + ": " + std::string(status);
}

std::string summaryLine(std::size_t files, std::size_t failures) {
  return "[corpus] done " + std::to_string(files) + " files, " + std::to_string(failures) + " failed";
}

int exitStatus(std::size_t failures) { return failures > 0 ? 1 : 0; }

bool leakCountDue(bool leakCheck, std::size_t index, const std::set<std::size_t>& counted) {
  // With a step of 10, counts fall due at 10, 20 and so on, not at 0, where no file has run yet.
  // The counted set stops a second count when the same index is asked about again.
  return leakCheck && index > 0 && index % kLeakEvery == 0 && !counted.contains(index);
}

std::string leakLabel(std::size_t index) { return "after " + std::to_string(index) + " files"; }

bool keepWindow(bool reuseWindow, bool closeWindow, std::size_t nextIndex, std::size_t files) {
  // nextIndex is zero-based: with 3 files, 2 still keeps the window and 3 does not.
  return reuseWindow && !closeWindow && nextIndex < files;
}

}  // namespace quova::FolderRun
