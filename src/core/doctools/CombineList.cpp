/*
 * Holds the window-free decisions behind combining and reducing PDFs. For the list, reorder() and
 * inserted() return new lists and leave their input unchanged, with positions clamped to the
 * list's length. Options travel from the remembered JSON through the Options struct to the
 * engine's JSON, and combineArgs() adds the sources and the target. For a reduce run, reduceWork()
 * pairs sources with outputs, and reduceLines() turns an engine answer into log lines and a failed
 * flag that reduceSummary()'s caller can count. sameFile() is the shared test behind both refusals
 * of an output that is its own input.
 */
#include "core/doctools/CombineList.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/sets/NaturalOrder.hpp"

namespace quova::CombineList {

namespace fs = std::filesystem;

namespace {

// Changes only ASCII letters, whatever the locale, so the bytes of other UTF-8 characters pass
// through untouched.
std::string combineLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "Plan.PDF" passes; a file named just ".pdf" does not, because the filesystem library sees a name
// there and no extension.
bool combineIsPdfName(const fs::path& file) { return combineLower(file.extension().string()) == ".pdf"; }

std::optional<std::size_t> combineRowIndex(const std::string& text) {
  std::size_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be one number: "3" gives 3, while "3a", "-1", the empty text and a value
  // too large for size_t give none.
  if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

// Reads 0 when the key is absent or its value is not stored as an integer, so 12.5 also gives 0.
std::int64_t combineInteger(const Json& result, const char* key) {
  auto it = result.find(key);
  if (it == result.end() || !it->is_number_integer()) return 0;
  return it->get<std::int64_t>();
}

// A count printed as it stands: an integer as one, anything else as its JSON text, 0 when missing.
std::string combineCount(const Json& result, const char* key) {
  auto it = result.find(key);
  if (it == result.end() || it->is_null()) return "0";
  return it->dump();
}

}  // namespace

// With A to E, rows "3" and "1" and dropRow 4, moving becomes {1, 3}, moved is B, D and rest is A,
// C, E. Both moved rows lie above the drop, so the target is 4 - 2 = 2 and the result is A, C, B,
// D, E.
Files reorder(const Files& files, const std::vector<std::string>& rows, std::size_t dropRow) {
  std::vector<std::size_t> moving;
  for (const auto& text : rows)
    if (auto i = combineRowIndex(text); i && *i < files.size()) moving.push_back(*i);
  // Sorting serves both unique() and the binary search below. Duplicates must go, or a row named
  // twice would be counted twice in `before` and shift the target.
  std::sort(moving.begin(), moving.end());
  moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
  if (moving.empty()) return files;
  Files moved, rest;
  for (std::size_t i = 0; i < files.size(); ++i)
    (std::binary_search(moving.begin(), moving.end(), i) ? moved : rest).push_back(files[i]);
  // dropRow counts rows of the full list, but the insertion happens in `rest`, which lacks the
  // moved rows; those above the drop are therefore subtracted.
  const auto before = static_cast<std::size_t>(std::count_if(moving.begin(), moving.end(), [&](std::size_t i) { return i < dropRow; }));
  const std::size_t target = std::min(dropRow > before ? dropRow - before : 0, rest.size());
  return inserted(rest, moved, target);
}

// With 5 rows and rows 0 and 2 selected the answer is 3. The cap at count sends a selection beyond
// the list to the end.
std::size_t insertionIndex(std::size_t count, const std::vector<std::size_t>& selected) {
  if (selected.empty()) return count;
  return std::min(*std::max_element(selected.begin(), selected.end()) + 1, count);
}

Files pdfsOnly(const Files& files) {
  Files kept;
  for (const auto& f : files) {
    std::error_code ec;
    // The error_code form does not throw for a path that can't be read. A path that doesn't exist
    // is not a directory, so it is kept if its name fits.
    if (combineIsPdfName(f) && !fs::is_directory(f, ec)) kept.push_back(f);
  }
  return kept;
}

Files inserted(const Files& files, const Files& added, std::size_t at) {
  Files out = files;
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(std::min(at, out.size())), added.begin(), added.end());
  return out;
}

std::string summary(std::size_t count) {
  if (count == 0) return "No files yet";
  return std::to_string(count) + (count == 1 ? " file" : " files");
}

Options fromRemembered(const Json& remembered) {
  Options o;
  if (!remembered.is_object()) return o;
  auto flag = [&](const char* key, bool& into) {
    auto it = remembered.find(key);
    if (it != remembered.end() && it->is_boolean()) into = it->get<bool>();
  };
  // True only for the exact expected text, so an unknown or absent value reads as "keep" or "own",
  // the defaults.
  auto text = [&](const char* key, const char* value) {
    auto it = remembered.find(key);
    return it != remembered.end() && it->is_string() && it->get<std::string>() == value;
  };
  flag("bookmarks", o.bookmarks);
  flag("open", o.open);
  o.flatten = text("markups", "flatten");
  o.fileNames = text("labels", "files");
  return o;
}

Json engineOptions(const Options& o) {
  return Json{{"bookmarks", o.bookmarks}, {"markups", o.flatten ? "flatten" : "keep"}, {"labels", o.fileNames ? "files" : "own"}};
}

// fromRemembered() reads this back to equal Options, so a key added here needs its counterpart
// there.
Json rememberedOptions(const Options& o) {
  Json j = engineOptions(o);
  j["open"] = o.open;
  return j;
}

// Only the last extension goes: "A.1.pdf" proposes "A.1 combined.pdf".
std::string proposedName(const fs::path& first) { return first.stem().string() + " combined.pdf"; }

std::string saveMessage(std::size_t count) {
  return std::to_string(count) + " files become one PDF. The files themselves stay as they are.";
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // This asks the file system, so links and differing spellings count as the same file. It reports
  // an error when neither path exists, as with an output not yet written, and the paths are then
  // compared by their normalized text.
  const bool same = fs::equivalent(a, b, ec);
  if (!ec) return same;
  return fs::weakly_canonical(fs::absolute(a, ec), ec).lexically_normal() == fs::weakly_canonical(fs::absolute(b, ec), ec).lexically_normal();
}

// Returns the input as it is spelled in the list, which may differ from the spelling of `out`.
std::optional<fs::path> inputAsOutput(const Files& inputs, const fs::path& out) {
  for (const auto& f : inputs)
    if (sameFile(f, out)) return f;
  return std::nullopt;
}

std::string chooseAnotherMessage(const fs::path& out) {
  return "\u201c" + out.filename().string() + "\u201d is one of the files being combined.";
}

Json combineArgs(const std::vector<std::string>& urls, const Files& inputs, const Json& options, const std::string& toURL) {
  Json sources = Json::array();
  // Urls and inputs are paired by index, and the shorter list sets the number of sources.
  for (std::size_t i = 0; i < inputs.size() && i < urls.size(); ++i)
    sources.push_back(Json{{"url", urls[i]}, {"name", inputs[i].filename().string()}});
  Json o = options.is_object() ? options : Json::object();
  o["to"] = toURL;
  return Json{{"sources", std::move(sources)}, {"options", std::move(o)}};
}

std::vector<std::pair<fs::path, fs::path>> reduceWork(const fs::path& src, const fs::path& out) {
  std::error_code ec;
  // A path that doesn't exist is not a directory either, so it too becomes a single pair.
  if (!fs::is_directory(src, ec)) return {{src, out}};
  fs::create_directories(out, ec);
  std::vector<fs::path> found;
  // Lists the folder itself without its subfolders. increment(ec) is used because ++ would throw
  // on an error; here an error ends the loop and keeps the entries found so far.
  for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path name = it->path().filename();
    if (name.string().starts_with(".") || !combineIsPdfName(name)) continue;
    found.push_back(it->path());
  }
  // Directory iteration has no specified order, so the names are sorted to make the run's order
  // predictable.
  std::sort(found.begin(), found.end(),
            [](const fs::path& a, const fs::path& b) { return naturalLess(a.filename().string(), b.filename().string()); });
  std::vector<std::pair<fs::path, fs::path>> work;
  for (const auto& f : found) work.emplace_back(f, out / f.filename());
  return work;
}

std::optional<std::string> reduceRefusal(const fs::path& src, const fs::path& out) {
  if (sameFile(src, out))
    return "The output \u201c" + out.string() + "\u201d is the source itself; choose another file or folder.";
  return std::nullopt;
}

// The cases are tested in order: an error text, then a refusal, then "ok". The first two return
// early, so they get no size figures and no report line.
ReduceLines reduceLines(const std::string& name, const Json& result, const std::optional<std::string>& error, bool report) {
  ReduceLines r;
  const std::string head = "[reduce] " + name + ": ";
  if (error) {
    r.failed = true;
    r.lines.push_back(head + "FAIL " + *error);
    return r;
  }
  // An answer that is no object is treated as an empty one, which gives a FAIL line with zero
  // sizes and counts.
  const Json o = result.is_object() ? result : Json::object();
  if (auto it = o.find("refused"); it != o.end() && it->is_string()) {
    r.lines.push_back(head + "refused (" + it->get<std::string>() + ") markups " + combineCount(o, "markups"));
    return r;
  }
  const auto ok = o.find("ok");
  // Only a boolean true counts as success; a missing "ok" or one of another type marks the file as
  // failed.
  const bool good = ok != o.end() && ok->is_boolean() && ok->get<bool>();
  r.failed = !good;
  const std::int64_t before = combineInteger(o, "before");
  const std::int64_t after = combineInteger(o, "after");
  // Truncated towards zero: 1000 to 375 bytes is 62.5, shown as 62, and growth gives a negative
  // figure. A size before of 0 or less gives 0, which avoids dividing by zero.
  const long long percent =
      before > 0 ? static_cast<long long>(std::trunc((1.0 - static_cast<double>(after) / static_cast<double>(before)) * 100.0)) : 0;
  r.lines.push_back(head + (good ? "ok" : "FAIL") + " before " + std::to_string(before) + " after " + std::to_string(after) + " (" +
                    std::to_string(percent) + " % smaller) markups " + combineCount(o, "markups") + " -> " +
                    combineCount(o, "markupsAfter"));
  if (auto it = o.find("report"); report && it != o.end()) r.lines.push_back("[reduce] report " + name + " " + it->dump());
  return r;
}

std::string reduceSummary(std::size_t files, std::size_t failed) {
  return "[reduce] done " + std::to_string(files) + " files, " + std::to_string(failed) + " failed";
}

}  // namespace quova::CombineList
