/*
 * Turns snapshots of the open windows into plans for the caller to carry out, and keeps no state
 * between calls. Opening rests on comparablePath, which reads the file system to resolve links;
 * planOpen's steps carry indexes that hold only if they are carried out in order. Quitting takes
 * its session from sessionAtEnd, so both ways of ending save the same entries.
 */
#include "core/shell/DocumentWindows.hpp"

#include <algorithm>
#include <filesystem>

namespace quova::DocumentWindows {

namespace fs = std::filesystem;

WindowFrame newWindowFrame(const std::optional<WindowFrame>& lastWindow, const std::optional<WindowFrame>& workingArea) {
  // y grows upwards, so subtracting moves the window down: after a frame at (100, 500) comes one
  // at (124, 476).
  if (lastWindow) return {lastWindow->x + 24, lastWindow->y - 24, lastWindow->width, lastWindow->height};
  WindowFrame area = workingArea.value_or(fallbackArea);
  // The 1440 x 900 fallback area gives a 1360 x 860 window at (40, 20).
  double w = std::min(area.width - 40, 1360.0);
  double h = std::min(area.height - 40, 900.0);
  double cx = area.x + area.width / 2;
  double cy = area.y + area.height / 2;
  return {cx - w / 2, cy - h / 2, w, h};
}

std::string comparablePath(std::string_view path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  fs::path resolved = fs::weakly_canonical(p, ec);
  // The error-code overloads do not throw; when resolving fails, the path is only tidied as text.
  // Trailing slashes then go, so "/plans/" equals "/plans", while the root keeps its one.
  std::string out = (ec ? p.lexically_normal() : resolved).string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool sameFile(std::string_view a, std::string_view b) { return comparablePath(a) == comparablePath(b); }

std::optional<size_t> focusedDoc(const std::vector<WindowFocus>& docs, const std::vector<StackedWindow>& frontToBack) {
  for (size_t i = 0; i < docs.size(); ++i)
    if (docs[i].key) return i;
  for (size_t i = 0; i < docs.size(); ++i)
    if (docs[i].main) return i;
  // An index past the end of docs is passed over, so the result can always be used to index docs.
  for (const auto& w : frontToBack)
    if (w.visible && w.doc && *w.doc < docs.size()) return w.doc;
  if (!docs.empty()) return 0;
  return std::nullopt;
}

std::vector<OpenStep> planOpen(const std::vector<std::string>& paths, std::vector<std::optional<std::string>> opening,
                               const std::function<bool(const std::string&)>& isFolder) {
  std::vector<OpenStep> steps;
  std::vector<std::optional<std::string>> comparable;
  for (const auto& p : opening) comparable.push_back(p ? std::optional(comparablePath(*p)) : std::nullopt);
  for (const auto& path : paths) {
    std::string key = comparablePath(path);
    bool asSet = isFolder && isFolder(path);
    auto open = std::find(comparable.begin(), comparable.end(), std::optional(key));
    if (open != comparable.end()) {
      steps.push_back({OpenStep::Kind::BringToFront, static_cast<size_t>(open - comparable.begin()), path, asSet});
      continue;
    }
    // An empty window holds nullopt, which the search above never matches, as it looks for a path.
    if (comparable.size() == 1 && !comparable.front()) {
      comparable.front() = key;
      steps.push_back({OpenStep::Kind::UseEmptyWindow, 0, path, asSet});
      continue;
    }
    // Planned windows join the list, so a repeated path finds them: a, b, a with one empty window
    // gives UseEmptyWindow 0, NewWindow 1, BringToFront 0.
    comparable.push_back(key);
    steps.push_back({OpenStep::Kind::NewWindow, comparable.size() - 1, path, asSet});
  }
  return steps;
}

std::optional<std::vector<SessionEntry>> sessionAtEnd(bool devMode, const std::vector<QuitSnapshot>& docs) {
  if (devMode) return std::nullopt;
  // Without any loaded file this stays an empty list, which is still a session to save, unlike
  // nullopt.
  std::vector<SessionEntry> session;
  for (const auto& doc : docs)
    if (doc.loadedPath) session.push_back({*doc.loadedPath, doc.frame});
  return session;
}

QuitDecision decideQuit(bool devMode, const std::vector<QuitSnapshot>& docs) {
  QuitDecision d;
  if (devMode) return d;
  d.session = sessionAtEnd(devMode, docs);
  auto dirty = std::find_if(docs.begin(), docs.end(), [](const QuitSnapshot& s) { return s.dirty; });
  if (dirty != docs.end()) {
    d.terminateNow = false;
    d.ask = static_cast<size_t>(dirty - docs.begin());
  }
  return d;
}

}  // namespace quova::DocumentWindows
