/*
 * Turns the dialog's source rows, alignment choice and picked points into the JSON spec for the
 * engine, and the engine's answers back into labels and PNG bytes. Rows start from presetSources,
 * are changed in place by the row functions, and go through spec, then renderSpec when a render is
 * wanted. Apart from constant tables and a TitleCache's own map, no state is kept here: the caller
 * owns the sources, the chosen files and the points.
 */
#include "core/compare/OverlayPages.hpp"

#include <algorithm>

#include "core/navigation/SheetThumbnail.hpp"

namespace quova::OverlayPages {

namespace {

constexpr std::size_t kOverlaySaveNameChars = 120;
constexpr std::string_view kOverlayPickTitle = "Pick Points\u2026";
constexpr std::string_view kOverlayEditTitle = "Edit Points\u2026";

// The comparison is by text only: "/a/./b.pdf" equals "/a/b.pdf", but the disk is not consulted,
// so a link and its target count as different files. A missing path on either side gives false,
// even when both are missing.
bool overlaySameFile(const std::optional<fs::path>& a, const std::optional<fs::path>& b) {
  return a && b && a->lexically_normal() == b->lexically_normal();
}

}  // namespace

const std::vector<NamedColour>& colors() {
  // The order fixes the colour of each row position. presetSources and addSource index this table
  // without a bounds check, so it needs at least maxSources entries.
  static const std::vector<NamedColour> table{
      {"Blue", "#1F4FD8"}, {"Red", "#D8231F"}, {"Green", "#1E9E3A"}, {"Magenta", "#C8199B"}};
  return table;
}

const std::vector<Alignment>& alignments() {
  static const std::vector<Alignment> table{{"Automatic", "auto"}, {"None", "none"}, {"Pick Points", "points"}};
  return table;
}

std::string alignmentKey(std::size_t index) {
  return index < alignments().size() ? alignments()[index].key : alignments().front().key;
}

std::vector<OverlaySource> presetSources(const std::vector<long long>& selected, long long pageIndex,
                                         long long pageCount, const std::optional<fs::path>& lastFile,
                                         const std::optional<fs::path>& docFile) {
  std::vector<OverlaySource> out;
  // Only a selection of exactly two sheets is used; one or three selected sheets fall through to
  // the cases built on the current sheet.
  if (selected.size() == 2) {
    out = {{std::nullopt, selected[0], ""}, {std::nullopt, selected[1], ""}};
  } else if (!lastFile) {
    // Page indexes start at 0. On the last of 5 sheets, pageIndex is 4 and 4 + 1 < 5 fails, so
    // both sources are sheet 4.
    out = {{std::nullopt, pageIndex, ""}, {std::nullopt, pageIndex + 1 < pageCount ? pageIndex + 1 : pageIndex, ""}};
  } else {
    // When the last file is the document itself, the second source gets no file and means this
    // document's first sheet.
    const bool own = overlaySameFile(lastFile, docFile);
    out = {{std::nullopt, pageIndex, ""}, {own ? std::nullopt : lastFile, 0, ""}};
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i].color = colors()[i].hex;
  return out;
}

std::vector<std::string> fileTitles(const std::vector<std::string>& labels) {
  std::vector<std::string> out;
  out.reserve(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // The label is compared with its own position: "3" on the third page becomes "Page 3", while
    // "3" on the fifth page is a real label and stays "3".
    out.push_back(labels[i].empty() || labels[i] == number ? "Page " + number : labels[i]);
  }
  return out;
}

std::vector<std::string> docTitles(long long pageCount, const std::vector<Json>& pages) {
  // The page records may be fewer or more than pageCount. The larger number wins, and a sheet past
  // the end of the records is titled by its number alone.
  const long long n = std::max(pageCount, static_cast<long long>(pages.size()));
  std::vector<std::string> out;
  for (long long i = 0; i < n; ++i) {
    const Json* record = static_cast<std::size_t>(i) < pages.size() ? &pages[static_cast<std::size_t>(i)] : nullptr;
    auto text = [&](std::string_view key) -> std::string {
      if (!record || !record->is_object()) return {};
      auto v = json::str(*record, key);
      return v ? *v : std::string();
    };
    std::string title = text("label");
    if (title.empty()) title = "Sheet " + std::to_string(i + 1);
    if (auto extra = text("title"); !extra.empty()) title += " \u2014 " + extra;
    out.push_back(std::move(title));
  }
  return out;
}

std::vector<std::string> TitleCache::titles(const fs::path& file) {
  if (auto it = cache_.find(file); it != cache_.end()) return it->second;
  auto labels = read_ ? read_(file) : std::nullopt;
  // Returning before the assignment keeps a failed read out of the cache; an empty list stored
  // here would be answered from then on.
  if (!labels) return {};
  return cache_[file] = fileTitles(*labels);
}

// `file` must not refer to an element of `files`, since the erase moves or destroys elements
// before the push_back reads it.
void chooseFile(std::vector<fs::path>& files, const fs::path& file) {
  std::erase_if(files, [&](const fs::path& f) { return overlaySameFile(f, file); });
  files.push_back(file);
}

FileMenu fileMenu(const std::vector<fs::path>& files, const std::optional<fs::path>& docFile,
                  const std::optional<fs::path>& sourceFile) {
  FileMenu menu;
  menu.items.push_back({"This Document", std::nullopt, docFile ? docFile->filename().string() : ""});
  for (const auto& f : files) {
    if (overlaySameFile(f, docFile)) continue;
    // The size before the push_back is the index this item is about to get: with only "This
    // Document" in the menu, the first listed file is item 1.
    if (sourceFile && overlaySameFile(f, sourceFile)) menu.selected = menu.items.size();
    menu.items.push_back({f.filename().string(), f, f.string()});
  }
  return menu;
}

bool addSource(std::vector<OverlaySource>& sources, const SheetCount& count) {
  if (sources.size() >= maxSources) return false;
  OverlaySource next{std::nullopt, 0, colors()[sources.size()].hex};
  if (!sources.empty()) {
    const auto& last = sources.back();
    next.file = last.file;
    // The new row takes the sheet after the last row's, held inside the file. After sheet 4 of a
    // 5-sheet file, min(5, 4) repeats sheet 4; a count of 0 gives sheet 0 and not -1.
    next.page = std::min(last.page + 1, std::max(count(last.file) - 1, 0LL));
  }
  sources.push_back(std::move(next));
  return true;
}

bool removeSource(std::vector<OverlaySource>& sources, std::size_t index) {
  if (sources.size() <= minSources || index >= sources.size()) return false;
  sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool setSheet(std::vector<OverlaySource>& sources, std::size_t index, long long page) {
  if (index >= sources.size()) return false;
  // Only the lower end is limited here: -1 becomes 0. No sheet count is passed in, so keeping the
  // page below the file's end is up to the caller.
  sources[index].page = std::max(page, 0LL);
  return true;
}

bool setFile(std::vector<OverlaySource>& sources, std::size_t index, const std::optional<fs::path>& file,
             const SheetCount& count) {
  if (index >= sources.size()) return false;
  auto& s = sources[index];
  s.file = file;
  // Sheet 7 stays 7 in a 10-sheet file and becomes 2, the last one, in a 3-sheet file.
  s.page = std::min(s.page, std::max(count(file) - 1, 0LL));
  return true;
}

bool chooseSourceFile(std::vector<OverlaySource>& sources, std::vector<fs::path>& files, std::size_t index,
                      const fs::path& chosen, const std::optional<fs::path>& docFile) {
  if (index >= sources.size()) return false;
  auto& s = sources[index];
  if (overlaySameFile(chosen, docFile)) {
    s.file.reset();
  } else {
    chooseFile(files, chosen);
    s.file = chosen;
  }
  // Both branches start over at the first sheet, which is why this function needs no sheet count,
  // unlike setFile.
  s.page = 0;
  return true;
}

// "url" and "file" are present only for another PDF; their absence marks a sheet of this document.
// Without a urlOf function the "url" is an empty string.
Json sourceSpec(const OverlaySource& source, const FileUrl& urlOf) {
  Json out{{"page", source.page}, {"color", source.color}};
  if (source.file) {
    out["url"] = urlOf ? urlOf(*source.file) : std::string();
    out["file"] = source.file->filename().string();
  }
  return out;
}

Json spec(const std::vector<OverlaySource>& sources, const std::string& alignKey, const std::optional<Points>& points,
          const FileUrl& urlOf) {
  Json list = Json::array();
  for (const auto& s : sources) list.push_back(sourceSpec(s, urlOf));
  // The key "points" is never sent as a plain string. Without picked points the alignment falls
  // back to "none"; with them it becomes an object such as {"points": [[[1, 2], [3, 4]], [[5, 6],
  // [7, 8]]]}, one inner list per source.
  Json align = alignKey == "points" ? Json("none") : Json(alignKey);
  if (alignKey == "points" && points) {
    Json all = Json::array();
    for (const auto& sheet : *points) {
      Json one = Json::array();
      for (const auto& [x, y] : sheet) one.push_back(Json::array({x, y}));
      all.push_back(std::move(one));
    }
    align = Json{{"points", std::move(all)}};
  }
  return Json{{"sources", std::move(list)}, {"align", std::move(align)}};
}

// The spec is taken by value, so the caller's copy stays unchanged. "insert" and "out" exclude
// each other, and an "out" already in the spec is erased when the overlay is to be inserted.
Json renderSpec(Json spec, const std::optional<std::string>& out) {
  spec["insert"] = !out;
  if (out) spec["out"] = *out;
  else spec.erase("out");
  return spec;
}

AlignControls alignControls(const std::string& alignKey, const std::optional<Points>& points, std::size_t sourceCount) {
  AlignControls c;
  c.pickTitle = std::string(kOverlayPickTitle);
  // Other alignments need no points, so they leave here with the pick button hidden and
  // overlayEnabled at its default of true.
  if (alignKey != "points") return c;
  c.pickShown = true;
  const bool matches = points && points->size() == sourceCount;
  if (matches) {
    std::size_t n = points->empty() ? 0 : points->front().size();
    // The label shows the smallest count, so sheets with 4 and 3 points read "3 points on each
    // sheet".
    for (const auto& p : *points) n = std::min(n, p.size());
    c.pointsLabel = std::to_string(n) + " points on each sheet" + (n == 2 ? " (move, turn, scale)" : "");
    c.pickTitle = std::string(kOverlayEditTitle);
  } else {
    c.pointsLabel = "Click the same points on each sheet";
  }
  // `matches` comes first because it also proves that points holds a value. Each sheet needs at
  // least two points; equal counts are not tested here, but OverlayPoints::handBack yields only
  // equal lists.
  c.overlayEnabled = matches && std::all_of(points->begin(), points->end(), [](const auto& p) { return p.size() >= 2; });
  return c;
}

// The text before the comma is not examined, so the media type has no effect on the result.
std::optional<std::vector<std::uint8_t>> dataUrlBytes(std::string_view url) {
  const auto comma = url.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  return SheetThumbnail::base64(url.substr(comma + 1));
}

bool cancelledError(const std::string& error) { return error.find("cancelled") != std::string::npos; }

// The error is looked at before the value, so a failed run never shows a picture. Parsing runs
// with exceptions off: malformed text gives a value that is not an object, and the answer stays
// `ignore`.
PreviewAnswer previewAnswer(const std::optional<Json>& value, const std::optional<std::string>& error) {
  PreviewAnswer out;
  if (error) {
    if (cancelledError(*error)) return out;
    out.kind = PreviewAnswer::Kind::failed;
    out.label = *error;
    return out;
  }
  if (!value || !value->is_string()) return out;
  Json answer = Json::parse(value->get<std::string>(), nullptr, false);
  if (!answer.is_object()) return out;
  out.kind = PreviewAnswer::Kind::shown;
  // The kind is already `shown` at this point, so an answer without a readable picture still
  // delivers its label.
  if (auto png = json::str(answer, "png")) out.png = dataUrlBytes(*png);
  if (auto label = json::str(answer, "label")) out.label = *label;
  return out;
}

std::string saveName(const std::string& label) {
  std::string name = label.empty() ? "Overlay" : label;
  std::replace(name.begin(), name.end(), '/', '-');
  std::replace(name.begin(), name.end(), ':', '-');
  // Cut after 120 characters, never inside one.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // In UTF-8, bytes of the form 10xxxxxx continue a character, so only first bytes are counted.
    // With 121 two-byte characters, the cut comes at byte 240, where the 121st begins.
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (chars++ == kOverlaySaveNameChars) {
      name.resize(i);
      break;
    }
  }
  // The extension is added after the cut, so the whole name can reach 124 characters.
  return name + ".pdf";
}

std::string savedLine(const fs::path& file) { return "[overlay] saved " + file.string(); }

std::string openFileMessage(const std::string& name) {
  return "\u201C" + name + "\u201D is open: the overlay can\u2019t replace a document that is open.";
}

std::string_view previewBody() { return "return await window.quova.overlayPages.preview(spec)"; }
std::string_view renderBody() { return "return await window.quova.overlayPages.render(spec)"; }
// Both calls travel in one string, cancel before release.
std::string_view closeCall() { return "window.quova.overlayPages.cancel(); window.quova.overlayPages.release()"; }

}  // namespace quova::OverlayPages
