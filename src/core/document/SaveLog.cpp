/*
 * Builds one JSON line per logged save, appends it to a log in a hidden folder beside the
 * document, and reads the newest lines back from the log's end. Writing turns the model's text
 * into an entry with one put for each markup of a known type; a failure is not reported to the
 * caller. Reading parses each line again and shortens strings that look like paths to their last
 * name. Both directions take the log's name from path().
 */
#include "core/document/SaveLog.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>

#include "core/document/DiskFile.hpp"
#include "core/document/HiddenFolder.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Utf8.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
// A leading "/" counts only with a second one after it: "/home/a.pdf" is a path, while "/Name"
// stays as text.
bool looksLikePath(const std::string& text) {
  if (text.starts_with("file:")) return true;
  if (text.starts_with("~/")) return true;
  return text.size() > 1 && text.front() == '/' && text.find('/', 1) != std::string::npos;
}

std::string lastComponent(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  auto slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

void cutPaths(Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // lastComponent takes its argument by value, so the reference into value is no longer used
    // when value is overwritten.
    if (looksLikePath(text)) value = lastComponent(text);
  } else if (value.is_array() || value.is_object()) {
    for (auto& element : value) cutPaths(element);
  }
}
}  // namespace

fs::path SaveLog::path(const fs::path& file) {
  return file.parent_path() / ".quova" / (file.filename().string() + ".log.jsonl");
}

std::string SaveLog::isoUtc(std::chrono::system_clock::time_point at) {
  std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Gives nothing unless the model text parses to an object; a model without a markups array still
// gives an entry, with a count of 0 and no ops.
std::optional<std::string> SaveLog::line(const fs::path& file, std::string_view modelText,
                                         const std::optional<std::string>& mode, const Stamp& stamp,
                                         const std::optional<std::string>& reason) {
  auto model = json::parse(modelText);
  if (!model || !model->is_object()) return std::nullopt;
  Json ops = Json::array();
  if (const Json* markups = json::array(*model, "markups")) {
    for (const Json& record : *markups) {
      if (!record.is_object()) continue;
      if (json::str(record, "type") == "unknown") continue;
      Json markup = record;
      markup.erase("measureText");
      const Json* id = json::member(record, "id");
      ops.push_back(Json{{"op", "put"}, {"id", id ? *id : Json("")}, {"markup", std::move(markup)}});
    }
  }
  // Braced initialisers are evaluated left to right, so ops.size() is read before ops is moved
  // from; keep the count ahead of the list.
  Json entry{{"at", isoUtc(stamp.at)},
             {"by", stamp.by},
             {"client", stamp.client},
             {"op", "save"},
             {"file", utf8::lossy(file.filename().string())},  // file names need not be UTF-8
             {"markups", ops.size()},
             {"ops", std::move(ops)}};
  if (mode) entry["save"] = *mode;
  if (reason) entry["reason"] = *reason;
  std::string text = json::containerText(entry);
  if (text == "null") return std::nullopt;
  return text;
}

void SaveLog::write(const fs::path& file, std::string_view modelText, const std::optional<std::string>& mode,
                    const Stamp& stamp, const std::optional<std::string>& reason) {
  auto text = line(file, modelText, mode, stamp, reason);
  if (!text) return;
  auto hidden = HiddenFolder::open(file, true);
  if (!hidden) {
    std::fprintf(stderr, "[save] no save log kept: %s\n",
                 HiddenFolder::refusal(HiddenFolder::pathFor(file), hidden.error()).c_str());
    return;
  }
  // The log holds every markup, so it is no easier to read than the drawing.
  const mode_t drawing = DiskFile::permissions(file).value_or(0600) & 0666;
  // One write of the whole line, so lines from two writers never interleave.
  *text += '\n';
  (void)hidden->append(path(file).filename().string(), *text, drawing);
}

std::vector<std::string> SaveLog::recentLines(const fs::path& file, std::size_t count) {
  std::vector<std::string> result;
  if (count == 0) return result;
  auto hidden = HiddenFolder::open(file, false);
  if (!hidden) return result;
  // O_NONBLOCK lets the open return at once should a named pipe stand in the log's place.
  auto opened = hidden->openFile(path(file).filename().string(), O_RDONLY | O_NONBLOCK);
  if (!opened) return result;
  const int fd = *opened;
  // Reads blocks backwards from the end until enough whole lines are in hand.
  off_t end = ::lseek(fd, 0, SEEK_END);
  std::string tail;
  std::size_t lineFeeds = 0;
  constexpr off_t block = 65536;
  off_t pos = end;
  // One line feed more than count is needed, since each logged line ends in one: with count 2, the
  // third feed from the end marks where the last two lines start. Stopping at two could leave the
  // older line cut off.
  while (pos > 0 && lineFeeds <= count) {
    off_t start = pos > block ? pos - block : 0;
    std::string chunk(static_cast<size_t>(pos - start), '\0');
    ssize_t n = ::pread(fd, chunk.data(), chunk.size(), start);
    if (n <= 0) break;
    chunk.resize(static_cast<size_t>(n));
    for (char c : chunk) lineFeeds += c == '\n';
    tail.insert(0, chunk);
    pos = start;
  }
  ::close(fd);
  std::deque<std::string> lines;
  std::size_t from = 0;
  // The first piece may be the end of an earlier line when reading stopped in its middle.
  bool partialFirst = pos > 0;
  while (from < tail.size()) {
    auto nl = tail.find('\n', from);
    std::string piece = tail.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    from = nl == std::string::npos ? tail.size() : nl + 1;
    if (partialFirst) {
      partialFirst = false;
      continue;
    }
    auto parsed = json::parse(piece);
    // Lines that don't parse to an object are passed over without reading further back, so fewer
    // than count can be returned.
    if (!parsed || !parsed->is_object()) continue;
    cutPaths(*parsed);
    lines.push_back(json::containerText(*parsed));
    // A block can hold far more lines than asked for, so the oldest are dropped; the result keeps
    // the file's order, newest last.
    if (lines.size() > count) lines.pop_front();
  }
  result.assign(lines.begin(), lines.end());
  return result;
}

}  // namespace quova
