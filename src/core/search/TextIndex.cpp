/*
 * Builds, checks, reads and writes the index kept beside a drawing. The stamp ties the steps
 * together: stampText() makes it, acceptMessage() lets an index through only under the stamp that
 * was sent, write() stores it at the front of the file, and read() returns the file only if the
 * stored stamp equals the one asked for. Failures come back as an empty optional or false.
 */
#include "core/search/TextIndex.hpp"

#include <cstdio>
#include <regex>

#include "core/document/DiskFile.hpp"
#include "core/document/HiddenFolder.hpp"
#include "core/foundation/Utf8.hpp"

namespace quova::TextIndex {

namespace {

// The stamp member as the reader looks for it: "stamp":"<digits and dots>:<digits>".
const std::regex& textIndexStampPattern() {
  // Compiled once, on first use, and shared by later calls.
  static const std::regex pattern(R"re("stamp":"([0-9.]+:[0-9]+)")re");
  return pattern;
}

// The pieces of a stamp split at ":", empty pieces dropped: mtime is the first, size the last.
std::pair<std::string, std::string> textIndexStampParts(std::string_view stamp) {
  // "12.250:480" gives 12.250 and 480. With a single piece, "12.250" serves as both first and
  // last; an empty stamp gives "0" twice.
  std::string first, last;
  std::size_t start = 0;
  while (start <= stamp.size()) {
    auto end = stamp.find(':', start);
    if (end == std::string_view::npos) end = stamp.size();
    if (end > start) {
      std::string piece(stamp.substr(start, end - start));
      if (first.empty()) first = piece;
      last = std::move(piece);
    }
    start = end + 1;
  }
  return {first.empty() ? "0" : first, last.empty() ? "0" : last};
}

}  // namespace

std::string stampText(const FileStamp& stamp) {
  char buf[64];
  // Stamps are compared as text, so the fixed three decimals are part of the match: changing this
  // format makes every stored index count as stale.
  std::snprintf(buf, sizeof buf, "%.3f:%lld", stamp.mtime, static_cast<long long>(stamp.size));
  return buf;
}

std::string secondsText(double seconds) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", seconds);
  return buf;
}

std::string fileName(const std::filesystem::path& drawing) { return drawing.filename().string() + ".json"; }

std::filesystem::path path(const std::filesystem::path& drawing) {
  return HiddenFolder::pathFor(drawing) / kFolder / fileName(drawing);
}

std::string nameLiteral(std::string_view name) {
  if (!utf8::valid(name)) return "\"\"";
  std::string out = "\"";
  // Unsigned, so that the bytes of a multi-byte UTF-8 character, 0x80 and up, do not turn negative
  // and pass the control character test below.
  for (unsigned char c : name) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string fileText(std::string_view drawingName, std::string_view stamp, std::string_view written,
                     std::string_view index) {
  auto [mtime, size] = textIndexStampParts(stamp);
  std::string out;
  out.reserve(index.size() + 200);
  // The stamp comes first so that it falls within the head that storedStamp() searches. Only the
  // name is escaped here: `stamp` and `written` must already be fit for a JSON string, the stamp's
  // pieces must read as numbers, and `index` must be a complete JSON value.
  out += "{\"stamp\":\"";
  out += stamp;
  out += "\",\"format\":\"quova-text-index\",\"version\":1,\"file\":";
  out += nameLiteral(drawingName);
  out += ",\"mtime\":" + mtime + ",\"size\":" + size + ",\"written\":\"";
  out += written;
  out += "\",\"index\":";
  out += index;
  out += '}';
  return out;
}

std::optional<std::string> storedStamp(std::string_view head) {
  if (head.size() > kHeadBytes) head = head.substr(0, kHeadBytes);
  if (!utf8::valid(head)) return std::nullopt;
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(head.begin(), head.end(), match, textIndexStampPattern())) return std::nullopt;
  // Copied out, since the match only points into the caller's `head`.
  return match[1].str();
}

std::optional<std::string> read(const std::filesystem::path& drawing, std::string_view stamp) {
  auto hidden = HiddenFolder::open(drawing, false);
  if (!hidden) return std::nullopt;
  auto folder = hidden->subfolder(kFolder, false);
  if (!folder) return std::nullopt;
  // The stamp is checked on the first bytes before the whole file, which may be large, is read.
  auto text = folder->read(fileName(drawing));
  if (!text) return std::nullopt;
  auto stored = storedStamp(std::string_view(*text).substr(0, kHeadBytes));
  if (!stored || *stored != stamp) return std::nullopt;
  // The whole text is checked only once the stamp matches, so a stale index costs no full scan.
  if (!utf8::valid(*text)) return std::nullopt;
  return std::move(*text);
}

bool write(const std::filesystem::path& drawing, std::string_view stamp, std::string_view index,
           std::string_view written) {
  auto hidden = HiddenFolder::open(drawing, true);
  if (!hidden) return false;
  auto folder = hidden->subfolder(kFolder, true);
  if (!folder) return false;
  const std::string text = fileText(drawing.filename().string(), stamp, written, index);
  BytesInMemory bytes(text);
  // 0600 lets only the file's owner read and write it.
  return folder->replace(fileName(drawing), bytes, 0600).has_value();
}

std::optional<IndexMessage> acceptMessage(const Json& message, const std::map<std::string, std::string>& sent) {
  const auto* key = json::text(message, "key");
  const auto* stamp = json::text(message, "stamp");
  const auto* index = json::text(message, "index");
  if (!key || !stamp || !index) return std::nullopt;
  auto it = sent.find(*key);
  // Drops a late answer for an earlier state of a drawing: an index stamped 12.250:480 is refused
  // once 13.000:480 was sent for that key.
  if (it == sent.end() || it->second != *stamp) return std::nullopt;
  // Parsed only as a test, and the text is kept as it came. fileText() splices it in unchanged, so
  // a broken index would make the whole file invalid JSON.
  if (!json::parseChecked(*index)) return std::nullopt;
  return IndexMessage{*key, *stamp, *index};
}

}  // namespace quova::TextIndex
