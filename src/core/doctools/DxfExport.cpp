/*
 * Carries an export from the dialog's choices to files on disk. The choices become engine options,
 * read() turns the engine's answer into entries, targets() gives paths to the entries that hold
 * text, existing() finds the paths to ask about, and write() stores the texts. Targets refer to
 * entries by index, so the same unaltered entry list must be passed to both targets() and write().
 * Nothing is kept between calls.
 */
#include "core/doctools/DxfExport.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/document/DiskFile.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::DxfExport {

namespace fs = std::filesystem;

namespace {

// The early return for blank text matters: without it, the length would be computed from two npos
// values.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// A value printed as it is: text without quotes, numbers in decimal.
std::string plain(const Json* v, std::string_view fallback) {
  // Text is returned directly because dump() would put quotes around it; the number 12 gives 12
  // either way.
  if (!v || v->is_null()) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

std::string containerOr(const Json* v, std::string_view fallback) {
  return v ? json::containerText(*v) : std::string(fallback);
}

}  // namespace

std::array<std::string, 2> layerChoices() {
  return {"One Layer per " + std::string(ProductName::display) + " Layer", "One Layer per Subject"};
}

// Works byte by byte, so "A1/B: Plan" becomes "A1-B- Plan". The cast to unsigned keeps the bytes
// of non-ASCII UTF-8 letters, which may be negative as plain char, from passing for control
// characters.
std::string safe(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool unsafe = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    out += unsafe ? '-' : c;
  }
  out = trimmed(out);
  // "." and ".." are no file names of their own.
  if (out.find_first_not_of('.') == std::string::npos) out.clear();
  // Reached with an empty string for a blank name and also for one made only of dots, such as
  // "...".
  return out.empty() ? "sheet" : out;
}

std::string baseName(const std::optional<fs::path>& document) {
  // A path that ends in a separator has no file name and is treated like no document.
  if (!document || document->filename().empty()) return "markups";
  return document->stem().string();
}

std::string sheetLabel(const std::vector<Json>& pages, long long index) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. Index 4 without a text label gives "5".
  if (index >= 0 && static_cast<std::size_t>(index) < pages.size())
    if (const std::string* label = json::text(pages[static_cast<std::size_t>(index)], "label")) return *label;
  return std::to_string(index + 1);
}

// The label is used only for a single sheet: "Plan" and "A/1" give "Plan A-1 markups.dxf".
std::string proposedName(const std::string& base, const std::string& label, bool every) {
  return every ? base + " markups.dxf" : base + " " + safe(label) + " markups.dxf";
}

fs::path withExtension(const fs::path& chosen) {
  std::string ext = chosen.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".dxf") return chosen;
  // The extension is appended, not exchanged, because a dot may belong to the name: "Level 1.5"
  // becomes "Level 1.5.dxf", while "PLAN.DXF" passed the test above unchanged.
  return fs::path(chosen.string() + ".dxf");
}

Json options(const std::vector<Json>& pages, bool every, bool bySubject) {
  Json o{{"sheets", every ? "all" : "current"}, {"layerBy", bySubject ? "subject" : "layer"}};
  // Keys are 0-based sheet indexes written as text, so a sheet without a usable label leaves a gap
  // and the others keep their numbers.
  Json names = Json::object();
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (const std::string* label = json::text(pages[i], "label"))
      if (auto t = trimmed(*label); !t.empty()) names[std::to_string(i)] = t;
  if (!names.empty()) o["sheetNames"] = std::move(names);
  return o;
}

// One file entry that isn't an object rejects the whole answer. An empty "files" array is accepted
// and gives no entries and no error, which is how "nothing to export" differs from a failure.
Answer read(const std::optional<Json>& value, const std::optional<std::string>& error) {
  if (value && value->is_string())
    if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_object())
      if (const Json* files = json::array(*parsed, "files");
          files && std::all_of(files->begin(), files->end(), [](const Json& f) { return f.is_object(); }))
        return {std::vector<Json>(files->begin(), files->end()), std::nullopt};
  // An empty error text counts as none, so the user is never shown a blank message.
  return {{}, error && !error->empty() ? *error : std::string(failedText)};
}

std::vector<Target> targets(const std::vector<Json>& entries, const fs::path& chosen, bool every) {
  std::vector<Target> out;
  std::set<std::string> taken;
  const fs::path folder = chosen.parent_path();
  const std::string base = chosen.stem().string();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Skipped entries make target positions differ from entry positions, which is why each target
    // stores its entry's index.
    if (!json::text(entries[i], "text")) continue;
    if (!every) {
      out.push_back({i, chosen});
      break;
    }
    const std::string* sheet = json::text(entries[i], "sheet");
    const std::string stem = base + " - " + safe(sheet ? *sheet : "sheet");
    std::string name = stem + ".dxf";
    // Counts up until the name is unused in this batch. With "P.dxf" chosen, three sheets named
    // "A" give "P - A.dxf", "P - A (2).dxf" and "P - A (3).dxf". Files already on disk play no
    // part here; existing() looks for those.
    for (int n = 2; taken.contains(name); ++n) name = stem + " (" + std::to_string(n) + ").dxf";
    taken.insert(name);
    out.push_back({i, folder / name});
  }
  return out;
}

std::vector<fs::path> existing(const std::vector<Target>& targets) {
  std::vector<fs::path> out;
  for (const auto& t : targets) {
    std::error_code ec;
    // Looks at the link itself and doesn't follow it, so a symbolic link whose target is missing
    // still counts as existing.
    if (fs::exists(fs::symlink_status(t.file, ec))) out.push_back(t.file);
  }
  return out;
}

// Meant for a list with at least one file; an empty one would take the plural wording with a count
// of 0.
Message replaceQuestion(const std::vector<fs::path>& existing) {
  if (existing.size() == 1)
    return {"\u201C" + existing.front().filename().string() + "\u201D already exists. Do you want to replace it?",
            "Exporting replaces the file that is there."};
  std::string names;
  for (const auto& f : existing) names += (names.empty() ? "" : "\n") + f.filename().string();
  return {std::to_string(existing.size()) + " DXF files already exist. Do you want to replace them?",
          "Exporting replaces these files:\n" + names};
}

Written write(const std::vector<Json>& entries, const std::vector<Target>& targets) {
  Written out;
  for (const auto& t : targets) {
    const std::string* text = t.entry < entries.size() ? json::text(entries[t.entry], "text") : nullptr;
    if (!text) continue;
    if (auto done = DiskFile::writeAtomically(t.file, *text); !done) {
      out.error = "\u201C" + t.file.filename().string() + "\u201D couldn't be written: " + done.error().message() + ".";
      // The result then holds both the error and the files finished before it, so a caller must
      // check the error even when files are listed.
      return out;
    }
    out.files.push_back(t);
  }
  return out;
}

// A missing or null page or units prints "?", and missing counts print 0, so the line keeps its
// shape for incomplete entries.
std::string describe(const Json& entry, const fs::path& file) {
  std::string line = "[dxf] wrote " + file.string() + " sheet " + plain(json::member(entry, "page"), "?") + " units " +
                     plain(json::member(entry, "units"), "?") + " markups " +
                     plain(json::member(entry, "markups"), "0") + " spaces " +
                     plain(json::member(entry, "spaces"), "0") + " entities " +
                     containerOr(json::member(entry, "entities"), "{}") + " layers " +
                     containerOr(json::member(entry, "layers"), "[]");
  if (const Json* skipped = json::object(entry, "skipped"); skipped && !skipped->empty())
    line += " skipped " + json::containerText(*skipped);
  if (const Json* note = json::member(entry, "note"); note && !note->is_null()) line += " note " + plain(note, "");
  return line;
}

Message nothingMessage(bool every) {
  return Message{"Nothing to export", every ? "No sheet has markups to write." : "This sheet has no markups to write."};
}

// Notes are gathered from every entry, including those that got no file, and joined with spaces.
// The count is passed in and not derived from the entries.
std::optional<Message> doneMessage(const std::vector<Json>& entries, std::size_t written, const fs::path& chosen,
                                   bool every) {
  std::string notes;
  for (const auto& e : entries)
    if (const std::string* note = json::text(e, "note")) notes += (notes.empty() ? "" : " ") + *note;
  if (every) {
    std::string detail = "One per sheet with markups, beside \u201C" + chosen.stem().string() + "\u201D. " + notes;
    return Message{"Exported " + std::to_string(written) + " DXF file" + (written == 1 ? "" : "s"), detail};
  }
  // A single sheet exported without notes needs no alert.
  if (notes.empty()) return std::nullopt;
  return Message{"Exported \u201C" + chosen.filename().string() + "\u201D", notes};
}

}  // namespace quova::DxfExport
