/*
 * Turns the first-sheet data of a set's files into new file names and carries the renames out on
 * disk. The result of sources feeds plan, and statusText and summary put the planned rows into
 * words. Then apply passes the rows to rename to move, has rekey adjust the set's own JSON files
 * and writes the log that readLog, canUndo and undo work from. Since plan changes nothing on disk
 * and the folder may change after it, move looks at each new name again before taking it. For the
 * way back, undo runs move and rekey with the pairs turned round, and report words the outcome of
 * either direction.
 */
#include "core/sets/RenameFiles.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/document/Autosave.hpp"
#include "core/document/DiskFile.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/sets/SetIndex.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/SetOps.hpp"

namespace fs = std::filesystem;

namespace quova::RenameFiles {

const std::string_view hint =
    "{number} the sheet number, {title} its title, {rev} the revision (empty without a revision schedule), {file} "
    "the file's name now. Characters a file name can't hold become \u201c-\u201d.";

namespace {

constexpr std::string_view kRenameIllegal = "/\\:*?\"<>|";
constexpr std::array<std::string_view, 2> kRenameSideFolders = {".quova", ".quova/text-index"};
constexpr std::string_view kRenameTakenText = "a file with this name is already in the folder";

bool renameIsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The byte offsets at which the user-perceived characters of a text end. The plan runs on every
// keystroke over every file: plain ASCII text (a character per byte, but CR LF one) takes no break
// iterator, and the iterator is made once per thread.
std::vector<std::size_t> renameCharacterEnds(std::string_view text) {
  std::vector<std::size_t> ends;
  if (renameIsAscii(text)) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ends.push_back(i + 1);
    return ends;
  }
  struct Iterator {
    UBreakIterator* bi = nullptr;
    Iterator() {
      UErrorCode status = U_ZERO_ERROR;
      bi = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
      if (U_FAILURE(status)) bi = nullptr;
    }
    ~Iterator() {
      if (bi) ubrk_close(bi);
    }
  };
  thread_local Iterator characters;
  UErrorCode status = U_ZERO_ERROR;
  // The UText reads the UTF-8 bytes in place, so the boundaries ICU returns are already byte
  // offsets into the text and need no conversion from UTF-16 positions.
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (characters.bi && U_SUCCESS(status)) {
    ubrk_setUText(characters.bi, ut, &status);
    ubrk_first(characters.bi);
    for (int32_t at = ubrk_next(characters.bi); U_SUCCESS(status) && at != UBRK_DONE; at = ubrk_next(characters.bi))
      ends.push_back(static_cast<std::size_t>(at));
  }
  if (ut) utext_close(ut);
  // Without a break iterator, or when ICU fails before the first boundary, the whole text counts
  // as one character, so callers still find an end at the text's size. An empty text has no ends.
  if (ends.empty() && !text.empty()) ends.push_back(text.size());
  return ends;
}

// What a user-perceived character of a name is to the cleaning: white space (by its first code point),
// a control or format character anywhere in it, or neither. Invalid bytes read as U+FFFD.
enum class RenameCharKind { plain, space, control };

RenameCharKind renameCharKind(std::string_view character) {
  const auto* s = reinterpret_cast<const uint8_t*>(character.data());
  int32_t i = 0;
  const int32_t n = static_cast<int32_t>(character.size());
  bool first = true;
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) c = 0xFFFD;
    // White space is tested before the control type because tab and line feed are both: they must
    // count as blanks and not turn into "-". A CR LF pair is one character and is decided here by
    // its CR.
    if (first && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) return RenameCharKind::space;
    first = false;
    const int8_t type = u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return RenameCharKind::control;
  }
  return RenameCharKind::plain;
}

char renameAsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Works on single bytes, which can't split a character: the four stripped ones are ASCII, and
// every byte of a longer UTF-8 sequence is 0x80 or above. A text made only of these characters
// comes back empty.
std::string renameTrimmed(std::string_view text) {
  auto strip = [](char c) { return c == ' ' || c == '.' || c == '-' || c == '_'; };
  std::size_t b = 0, e = text.size();
  while (b < e && strip(text[b])) ++b;
  while (e > b && strip(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

bool renameReserved(const std::string& name) {
  static const std::set<std::string> reserved = [] {
    std::set<std::string> out{"CON", "PRN", "AUX", "NUL"};
    for (char d = '1'; d <= '9'; ++d) {
      out.insert(std::string("COM") + d);
      out.insert(std::string("LPT") + d);
    }
    return out;
  }();
  // The reserved names are three or four ASCII letters and digits.
  if (name.size() != 3 && name.size() != 4) return false;
  // The whole name must match, in any letter case: "com1" is reserved, while "COM0" and "CON_" are
  // not.
  return reserved.contains(unicode::uppered(name));
}

// Every occurrence of `token` (ASCII letters compared without case) replaced by `value`; the inserted
// values are not searched again. The tokens start with "{", so the text is copied in runs between them.
std::string renameReplaceToken(std::string_view text, std::string_view token, std::string_view value) {
  std::string out;
  out.reserve(text.size() + value.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = text.find(token.front(), i);
    if (at == std::string_view::npos) break;
    out.append(text, i, at - i);
    const bool match = at + token.size() <= text.size() &&
                       std::equal(token.begin(), token.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                  [](char a, char b) { return renameAsciiLower(a) == renameAsciiLower(b); });
    if (match) {
      out += value;
      i = at + token.size();
    } else {
      // A brace that opens no token is copied alone and the search goes on right behind it, so in
      // "{{title}" the first brace stays and the token after it is still found.
      out += text[at];
      i = at + 1;
    }
  }
  if (i < text.size()) out.append(text, i);
  return out;
}

// The form in which paths are compared, so that names differing only in case count as the same
// file. Plain ASCII, the usual case, is converted in place without the Unicode call.
std::string renameKey(std::string text) {
  if (!renameIsAscii(text)) return unicode::uppered(text);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

std::string renameErrorLine(const fs::path& file, const std::string& why) { return file.filename().string() + ": " + why; }

// Eight characters of a fresh UUID, in lower case without hyphens. One move uses the same token
// for all its temporary names and for the side files it puts aside, which keeps them apart from
// those of other runs.
std::string renameToken() {
  std::string id = DiskFile::uuid();
  std::erase(id, '-');
  id = id.substr(0, 8);
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id;
}

// Looks at the entry itself and does not follow a link, so a symbolic link whose target is gone
// still counts as taking the name.
bool renameExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

double renameNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A path of the rename log that may be used: relative, without "." or ".." parts, and inside the set
// folder once its folders' links are resolved.
bool renameLogPathSafe(const fs::path& folder, const std::string& relative) {
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos) return false;
  // Iterating a path with a trailing slash yields an empty last part, so "drawings/" is refused
  // here as well.
  for (const auto& part : fs::path(relative))
    if (part == "." || part == ".." || part.empty()) return false;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  // Only the parent is resolved: a rename acts on the last part itself, even if that is a link,
  // while a linked folder on the way could lead out of the set.
  const fs::path parent = fs::weakly_canonical((folder / relative).parent_path(), ec);
  if (ec) return false;
  const std::string b = base.string(), p = parent.string();
  // The character after the common prefix must be a slash. With the set at "/sets/A", the parent
  // "/sets/A2" shares all 7 characters but goes on with "2", so it is outside.
  return p == b || (p.size() > b.size() && p.compare(0, b.size(), b) == 0 && p[b.size()] == '/');
}

}  // namespace

// A blank is only remembered when white space is met and written before the next kept character,
// which folds runs into one and drops those at the ends. For example, "A-101:  Plan / East "
// becomes "A-101- Plan - East".
std::string clean(std::string_view name) {
  std::string out;
  bool space = false;
  std::size_t start = 0;
  for (std::size_t end : renameCharacterEnds(name)) {
    std::string_view character = name.substr(start, end - start);
    start = end;
    if (character.empty()) continue;
    const RenameCharKind kind = renameCharKind(character);
    if (kind == RenameCharKind::space) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    if ((character.size() == 1 && kRenameIllegal.find(character[0]) != std::string_view::npos) ||
        kind == RenameCharKind::control)
      out += '-';
    else
      out += character;
  }
  out = renameTrimmed(out);
  // The cut counts user-perceived characters, not bytes, and may leave a blank or hyphen at the
  // new end, hence the second trim.
  const auto ends = renameCharacterEnds(out);
  if (ends.size() > maxLength) out = renameTrimmed(std::string_view(out).substr(0, ends[maxLength - 1]));
  // This has to come last: trimming can lay a reserved name bare, as "con." becomes "con", and a
  // later trim would take the added underscore off again.
  if (renameReserved(out)) out += '_';
  return out;
}

std::string expand(std::string_view pattern, std::string_view number, std::string_view title, std::string_view rev,
                   std::string_view file) {
  // Each call searches the result of the one before, so the order of the calls matters: "{rev}" or
  // "{file}" spelled inside a title is filled in too, while "{number}" there stays as text.
  std::string text = renameReplaceToken(pattern, "{number}", number);
  text = renameReplaceToken(text, "{title}", title);
  text = renameReplaceToken(text, "{rev}", rev);
  text = renameReplaceToken(text, "{file}", file);
  return clean(text);
}

// For ".pdf" the room is 4 + 13 = 17 bytes, which leaves 238 for the stem. A stem of 100
// three-byte characters is cut after the 79th, at byte 237, since the next one would end at 240.
// The result is empty when the extension leaves no room at all, and plan then keeps the present
// stem.
std::string fitted(std::string_view stem, std::string_view extension) {
  const std::size_t room = extension.size() + longestSideSuffix.size();
  if (room >= maxNameBytes) return "";
  const std::size_t budget = maxNameBytes - room;
  if (stem.size() <= budget) return std::string(stem);
  std::size_t cut = 0;
  for (std::size_t end : renameCharacterEnds(stem)) {
    if (end > budget) break;
    cut = end;
  }
  return renameTrimmed(stem.substr(0, cut));
}

std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return {};
    out.push_back(it->path().filename().string());
  }
  return out;
}

// Works in three steps: a wanted name for each source, the keys of everything now in the folders
// involved, then rounds that turn clashing rows into conflicts. A conflict keeps its wanted name
// in `to`, so callers must go by the status and not by whether the two paths differ.
std::vector<RenameRow> plan(const std::vector<RenameSource>& sources, std::string_view pattern, const Listing& list) {
  std::vector<RenameRow> rows;
  rows.reserve(sources.size());
  std::vector<fs::path> folders;
  std::unordered_set<std::string> seenFolders;
  for (const RenameSource& source : sources) {
    RenameRow row;
    row.from = Autosave::standardized(source.url);
    row.number = source.number;
    row.title = source.title;
    row.rev = source.rev;
    const fs::path folder = row.from.parent_path();
    if (seenFolders.insert(folder.string()).second) folders.push_back(folder);
    // Without a number the pattern isn't tried. The row still takes part below as a file that
    // stays, so no other drawing can be given its name.
    if (source.number.empty()) {
      row.to = row.from;
      row.status = RenameStatus::nonumber;
      row.reason = "No sheet number";
      rows.push_back(std::move(row));
      continue;
    }
    const std::string stemNow = row.from.stem().string(), extension = row.from.extension().string();
    std::string stem = fitted(expand(pattern, source.number, source.title, source.rev, stemNow), extension);
    // A pattern that comes to nothing, such as "{title}" for a sheet without a title, leaves the
    // file its present name, and the row becomes `same`.
    if (stem.empty()) stem = stemNow;
    row.to = folder / (stem + extension);
    // Compared exactly, unlike the conflict keys: going from "a-1.pdf" to "A-1.pdf" is a rename
    // although both have the same key.
    row.status = row.to.string() == row.from.string() ? RenameStatus::same : RenameStatus::rename;
    rows.push_back(std::move(row));
  }

  std::unordered_set<std::string> existing;
  for (const fs::path& folder : folders) {
    // The entry's path as `folder / entry` spells it, made as text: the folder has no trailing separator
    // unless it is the root.
    std::string prefix = folder.string();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (const std::string& entry : list(folder)) existing.insert(renameKey(prefix + entry));
  }
  std::vector<std::string> fromKeys, toKeys;
  fromKeys.reserve(rows.size());
  toKeys.reserve(rows.size());
  for (const RenameRow& row : rows) {
    fromKeys.push_back(renameKey(row.from.string()));
    toKeys.push_back(row.status == RenameStatus::rename ? renameKey(row.to.string()) : fromKeys.back());
  }

  // Repeats until nothing changes, because a row that becomes a conflict stays where it is and may
  // block another. Take A to B and B to C with a foreign C in the folder: the first round stops B,
  // the second finds B staying and stops A, the third changes nothing. Rows only ever go from
  // rename to conflict, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    // Views of fromKeys and toKeys, which outlive the round.
    std::unordered_set<std::string_view> away, staying;
    std::unordered_map<std::string_view, int> wanted;
    away.reserve(rows.size());
    staying.reserve(rows.size());
    wanted.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].status == RenameStatus::rename) {
        // Names that are being given up count as free even though the folder still lists them.
        // This lets two drawings swap names or a chain move up by one; move can carry that out
        // because it goes through temporary names.
        away.insert(fromKeys[i]);
        ++wanted[toKeys[i]];
      } else {
        staying.insert(fromKeys[i]);
      }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      RenameRow& row = rows[i];
      if (row.status != RenameStatus::rename) continue;
      const std::string& key = toKeys[i];
      std::string reason;
      // The order of the tests matters. Two rows wanting one name both become conflicts, even if
      // one of them only changes its letter case; after that, a row whose key is its own present
      // one is let through, as the entry found in the folder is the file itself.
      if (wanted[key] > 1)
        reason = "Two files would get this name";
      else if (key == fromKeys[i])
        continue;
      else if (staying.contains(key) || (existing.contains(key) && !away.contains(key)))
        reason = "A file with this name is already in the folder";
      if (reason.empty()) continue;
      row.status = RenameStatus::conflict;
      row.reason = std::move(reason);
      changed = true;
    }
  }
  return rows;
}

std::vector<RenamePair> sidecars(const fs::path& from, const fs::path& to) {
  std::vector<RenamePair> out;
  const std::string oldName = from.filename().string(), newName = to.filename().string();
  // The dot keeps "A.pdfx" from being taken for a side file of "A.pdf". What follows the old name
  // is kept as it is, so "A.pdf.autosave.pdf" becomes "B.pdf.autosave.pdf" when the drawing turns
  // into "B.pdf".
  const std::string prefix = oldName + ".";
  for (std::string_view side : kRenameSideFolders) {
    const fs::path folder = from.parent_path() / side;
    auto names = listing(folder);
    // A folder lists its entries in no particular order; sorting gives the moves and the messages
    // a fixed one.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
      if (name.starts_with(prefix))
        out.emplace_back(folder / name, to.parent_path() / side / (newName + name.substr(oldName.size())));
  }
  return out;
}

// Runs in three passes over one list: everything to temporary names, then the drawings to their
// new names, then the side files. The drawings go first because a side file's destination depends
// on whether its drawing got the new name.
RenameOutcome move(const std::vector<RenamePair>& pairs) {
  struct Item {
    fs::path from, to, temp;
    std::size_t owner;
    bool isFile;
  };
  const std::string token = renameToken();
  std::vector<Item> items;
  // The side files are collected before the first rename, while each drawing's folder still holds
  // them under their old names. The owner index ties each one to its drawing.
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    items.push_back({pairs[i].first, pairs[i].second, {}, i, true});
    for (auto& [from, to] : sidecars(pairs[i].first, pairs[i].second)) items.push_back({from, to, {}, i, false});
  }

  RenameOutcome outcome;
  for (std::size_t k = 0; k < items.size(); ++k) {
    Item& item = items[k];
    // The temporary name lies in the same folder, so the rename stays within one file system and
    // copies no data. The counter makes it unique within this move.
    item.temp = item.from.parent_path() / (".quova-rename-" + token + "-" + std::to_string(k));
    std::error_code ec;
    fs::rename(item.from, item.temp, ec);
    if (!ec) continue;
    // Item k itself never moved, so only those before it go back, the last one first. No new name
    // has been taken yet at this point, and the outcome holds just this one error.
    for (std::size_t back = k; back-- > 0;) {
      std::error_code ignored;
      fs::rename(items[back].temp, items[back].from, ignored);
    }
    outcome.errors.push_back(renameErrorLine(item.from, ec.message()));
    return outcome;
  }

  std::set<std::size_t> failed;
  for (const Item& item : items) {
    if (!item.isFile) continue;
    std::error_code ec;
    // Whatever is at the new name now is another file: the drawing itself is under its temporary name.
    std::string why;
    // A POSIX rename replaces an existing file without a word, so the new name has to be looked at
    // first.
    if (renameExists(item.to)) {
      why = std::string(kRenameTakenText);
    } else {
      fs::rename(item.temp, item.to, ec);
      if (ec) why = ec.message();
    }
    if (why.empty()) {
      outcome.files.emplace_back(item.from, item.to);
      continue;
    }
    // Noted by owner so that the last pass sends this drawing's side files back to their old names
    // instead of on to the new ones.
    failed.insert(item.owner);
    outcome.errors.push_back(renameErrorLine(item.from, why));
    std::error_code ignored;
    fs::rename(item.temp, item.from, ignored);
  }

  for (const Item& item : items) {
    if (item.isFile) continue;
    const bool ownerFailed = failed.contains(item.owner);
    const fs::path& destination = ownerFailed ? item.from : item.to;
    // If a side file can't reach its destination it stays under its temporary name; the message
    // gives that path so that the file can be found.
    const std::string left = " (left as \u201c" + item.temp.string() + "\u201d)";
    std::error_code ec;
    if (renameExists(destination)) {
      // An older side file of that name (a save log, a sync queue) is kept aside, never deleted.
      const fs::path aside = destination.parent_path() / (destination.filename().string() + ".replaced-" + token);
      fs::rename(destination, aside, ec);
      if (ec) {
        outcome.errors.push_back(renameErrorLine(item.from, ec.message() + left));
        continue;
      }
      // Listed even if the rename that follows fails, since the older file has been moved aside by
      // then.
      outcome.keptAside.push_back(aside);
    }
    fs::rename(item.temp, destination, ec);
    if (ec)
      outcome.errors.push_back(renameErrorLine(item.from, ec.message() + left));
    else if (!ownerFailed)
      outcome.sidecars.emplace_back(item.from, item.to);
  }
  return outcome;
}

void rekey(const fs::path& folder, const std::vector<RenamePair>& moved) {
  if (moved.empty()) return;
  std::unordered_map<std::string, std::string> map;
  // With all pairs in one map, each entry is looked up once by its old path. Replacing pair after
  // pair would go wrong for a swap: A would become B and then A again.
  for (const auto& [from, to] : moved) map[SetOps::relative(from, folder)] = SetOps::relative(to, folder);

  const Json content = SetOps::readSetJSON(folder);
  if (const Json* order = json::array(content, "order"); order && !order->empty()) {
    bool strings = std::all_of(order->begin(), order->end(), [](const Json& e) { return e.is_string(); });
    // An order holding anything but strings is left untouched, as reading such an entry as a
    // string would throw. Entries for drawings that did not move are carried over at their places.
    if (strings) {
      Json next = Json::array();
      for (const Json& entry : *order) {
        auto it = map.find(entry.get<std::string>());
        next.push_back(it == map.end() ? entry : Json(it->second));
      }
      SetOps::updateSetJSON(folder, Json{{"order", next}});
    }
  }

  auto text = DiskFile::read(SetOps::indexPath(folder));
  if (!text) return;
  auto index = json::parse(*text);
  if (!index || !index->is_object()) return;
  auto files = index->find("files");
  if (files == index->end() || !files->is_array()) return;
  // The index is written back only if an entry really matched. Path and name are set together, so
  // that the name stays the last part of the path.
  bool changed = false;
  for (Json& entry : *files) {
    if (!entry.is_object()) continue;
    auto path = json::str(entry, "path");
    if (!path) continue;
    auto it = map.find(*path);
    if (it == map.end()) continue;
    entry["path"] = it->second;
    entry["name"] = fs::path(it->second).filename().string();
    changed = true;
  }
  if (changed) SetIndex::write(folder, *index);
}

fs::path logURL(const fs::path& folder) { return folder / ".quova" / logName; }

RenameOutcome apply(const fs::path& folder, const std::vector<RenameRow>& rows, std::string_view pattern) {
  std::vector<RenamePair> pairs;
  for (const RenameRow& row : rows)
    if (row.status == RenameStatus::rename) pairs.emplace_back(row.from, row.to);
  if (pairs.empty()) return {};
  // The namespace must be spelled out: the argument is a standard type, so an unqualified call
  // would also find std::move, which matches a non-const vector better than this function does.
  RenameOutcome outcome = RenameFiles::move(pairs);
  rekey(folder, outcome.files);
  if (outcome.files.empty()) return outcome;
  // Only the drawings that really moved are logged, as paths relative to the set folder, so the
  // log still fits after the whole folder has been moved.
  Json renames = Json::array();
  for (const auto& [from, to] : outcome.files)
    renames.push_back({{"from", SetOps::relative(from, folder)}, {"to", SetOps::relative(to, folder)}});
  const Json log = {{"version", 1}, {"at", SetOps::isoMillis(renameNow())}, {"pattern", std::string(pattern)},
                    {"renames", renames}};
  // Writing the JSON text throws when a string is not valid UTF-8, which a file name on disk can
  // be. The drawings have moved by now, so the exception ends here and the caller still gets the
  // outcome.
  try {
    std::error_code ec;
    fs::create_directories(folder / ".quova", ec);
    (void)DiskFile::writeAtomically(logURL(folder), log.dump(2) + "\n");
  } catch (const Json::exception&) {
  }
  return outcome;
}

std::vector<std::pair<std::string, std::string>> readLog(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  auto text = DiskFile::read(logURL(folder));
  if (!text) return out;
  auto value = json::parse(*text);
  if (!value || !value->is_object()) return out;
  const Json* renames = json::array(*value, "renames");
  if (!renames) return out;
  // One entry that isn't an object makes the whole log count as empty, and canUndo then answers
  // false. An object without a usable "from" or "to" is merely left out below.
  for (const Json& entry : *renames)
    if (!entry.is_object()) return out;
  for (const Json& entry : *renames) {
    auto from = json::str(entry, "from"), to = json::str(entry, "to");
    if (from && to && !from->empty() && !to->empty()) out.emplace_back(*from, *to);
  }
  return out;
}

bool canUndo(const std::optional<fs::path>& folder) { return folder && !readLog(*folder).empty(); }

RenameOutcome undo(const fs::path& folder) {
  std::vector<RenamePair> pairs;
  std::vector<std::string> refused;
  for (const auto& [from, to] : readLog(folder)) {
    if (!renameLogPathSafe(folder, from) || !renameLogPathSafe(folder, to)) {
      refused.push_back(to + ": the rename log names a place outside the set folder; left alone");
      continue;
    }
    const fs::path now = Autosave::standardized(folder / to);
    // The pair is turned round: the logged new name is where the drawing is now. A drawing no
    // longer there is passed over without an error, and if its old name has been taken since, move
    // reports that.
    if (renameExists(now)) pairs.emplace_back(now, Autosave::standardized(folder / from));
  }
  RenameOutcome outcome = pairs.empty() ? RenameOutcome{} : RenameFiles::move(pairs);
  rekey(folder, outcome.files);
  outcome.errors.insert(outcome.errors.begin(), refused.begin(), refused.end());
  std::error_code ec;
  // The log goes whatever the outcome was, so entries that could not be put back are not tried
  // again by a later undo.
  fs::remove(logURL(folder), ec);
  return outcome;
}

std::string_view statusName(RenameStatus status) {
  switch (status) {
    case RenameStatus::rename: return "rename";
    case RenameStatus::same: return "same";
    case RenameStatus::conflict: return "conflict";
    case RenameStatus::nonumber: return "nonumber";
  }
  return "same";
}

// A conflict shows the reason that plan found, since either of two causes may apply; the other
// states have fixed texts.
std::string statusText(const RenameRow& row) {
  switch (row.status) {
    case RenameStatus::rename: return "Rename";
    case RenameStatus::same: return "Already named";
    case RenameStatus::conflict: return row.reason;
    case RenameStatus::nonumber: return "No sheet number, stays";
  }
  return "";
}

// Files already named correctly show up only in the total. With 12 rows, 9 to rename, 1 conflict
// and 2 without a number, the text reads "9 files of 12 to rename. 1 file in red would collide and
// stay as it is. 2 files without a sheet number stay as they are."
std::string summary(const std::vector<RenameRow>& rows) {
  long long n = 0, c = 0, m = 0;
  for (const RenameRow& row : rows) {
    n += row.status == RenameStatus::rename;
    c += row.status == RenameStatus::conflict;
    m += row.status == RenameStatus::nonumber;
  }
  auto files = [](long long count) { return count == 1 ? "file" : "files"; };
  auto asItIs = [](long long count) { return count == 1 ? "it is" : "they are"; };
  std::string out = std::to_string(n) + " " + files(n) + " of " + std::to_string(rows.size()) + " to rename.";
  if (c > 0)
    out += " " + std::to_string(c) + " " + files(c) + " in red would collide and stay as " + asItIs(c) + ".";
  if (m > 0)
    out += " " + std::to_string(m) + " " + files(m) + " without a sheet number " + (m == 1 ? "stays" : "stay") +
           " as " + asItIs(m) + ".";
  return out;
}

Report report(const RenameOutcome& outcome, bool undo) {
  const auto n = static_cast<long long>(outcome.files.size());
  const auto s = static_cast<long long>(outcome.sidecars.size());
  auto files = [](long long count) { return count == 1 ? "file" : "files"; };
  Report out;
  out.title = undo ? "Rename undone" : "Files renamed";
  out.body = std::to_string(n) + " " + files(n) +
             (undo ? " named as before" : std::string(" renamed from ") + (n == 1 ? "its sheet" : "their sheets"));
  if (s > 0)
    out.body += ", with " + std::to_string(s) + " sidecar " + files(s) +
                " (markup logs, backups, search indexes, sync links)";
  out.body += ".";
  if (!undo && n > 0) out.body += " File \u25b8 Set \u25b8 Undo Rename puts the names back.";
  if (!outcome.keptAside.empty()) {
    out.body += " Side files that were in the way were kept as ";
    for (std::size_t i = 0; i < outcome.keptAside.size(); ++i)
      out.body += (i ? ", \u201c" : "\u201c") + outcome.keptAside[i].filename().string() + "\u201d";
    out.body += ".";
  }
  // At most five errors are spelled out to keep the alert short; with seven, the first five are
  // followed by an ellipsis. In an undo the refused log entries stand at the front of the list, so
  // they are shown first.
  if (!outcome.errors.empty()) {
    out.body += "\n\nCouldn't rename: ";
    for (std::size_t i = 0; i < outcome.errors.size() && i < 5; ++i) out.body += (i ? "; " : "") + outcome.errors[i];
    if (outcome.errors.size() > 5) out.body += " \u2026";
  }
  return out;
}

std::vector<RenameSource> sources(const std::vector<fs::path>& files, const std::map<std::string, SetFileRows>& models) {
  std::vector<RenameSource> out;
  out.reserve(files.size());
  auto trim = [](const std::string& text) { return std::string(unicode::trimmed(text, false)); };
  for (const fs::path& file : files) {
    RenameSource source{file, "", "", ""};
    auto it = models.find(SetOps::key(file));
    // A file without a model keeps an empty number, which plan turns into a `nonumber` row.
    if (it != models.end()) {
      const SetFileRows& m = it->second;
      if (auto label = m.labels.find(0); label != m.labels.end()) source.number = trim(label->second);
      if (auto title = m.titles.find(0); title != m.titles.end()) source.title = trim(title->second);
      auto rev = m.revs.find(0);
      // An entry for sheet 0 wins even if its text is empty; the file's revision is used only when
      // the sheet has no entry.
      source.rev = trim(rev != m.revs.end() ? rev->second : m.revision);
    }
    out.push_back(std::move(source));
  }
  return out;
}

}  // namespace quova::RenameFiles
