/*
 * Holds the steps of a tool-set import that need no file access. Bytes become UTF-8 text, and an
 * archive's listing is reduced to usable entry names. After the engine has converted a text,
 * takeAnswer folds its answer into one ToolSetImportResult shared by all texts of the import, and
 * question turns the finished result into the dialog's wording. That result carries the running
 * size and the tooLarge flag, so the same object must be passed for every text, and question comes
 * last.
 */
#include "core/chest/ToolSetImport.hpp"
#include "core/foundation/Utf8.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/shell/ProductName.hpp"

namespace quova::ToolSetImport {

namespace {

// Strict decoding of the bytes after the byte-order mark: an odd length or a surrogate without its
// partner gives no text at all, not a partly decoded one. The even length is also what lets `unit`
// read index i + 1 without a check of its own.
std::optional<std::string> decodeUtf16(std::string_view bytes, bool littleEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) {
    auto lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
    auto hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Joins the two halves of a character above 0xFFFF. D83D DE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600. The extra step of 2 afterwards skips the low half, which would be refused
      // as unpaired if met alone.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
    utf8::append(out, c);
  }
  return out;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// How deep arrays and objects sit in a value: 0 for a plain value. Values reach here through the
// depth-limited parse, so the recursion is bounded.
int depthOf(const Json& value) {
  if (!value.is_array() && !value.is_object()) return 0;
  int deepest = 0;
  for (const auto& element : value) deepest = std::max(deepest, depthOf(element));
  // An empty array or object still counts as one level. {"a": [1]} gives 2: the number is 0, the
  // array 1, the object 2.
  return deepest + 1;
}

void refuseAsTooLarge(ToolSetImportResult& result) {
  // Throws away sets, skipped tools and notes gathered from earlier texts as well. The flag must
  // be set after the reset, which would clear it.
  result = ToolSetImportResult{};
  result.tooLarge = true;
  result.notes.push_back(std::string(kTooLarge));
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace

bool isZip(std::string_view bytes) { return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4); }

std::string decodeText(std::string_view bytes) {
  if (bytes.size() >= 2) {
    auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    // The mark has to be looked for before the UTF-8 check, and it picks the byte order: FF FE is
    // little-endian. Text that fails to decode becomes an empty string.
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
      return decodeUtf16(bytes.substr(2), b0 == 0xFF).value_or("");
  }
  if (utf8::valid(bytes)) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  // Neither UTF-16 nor valid UTF-8: each byte is taken as the code point of the same number, as in
  // Latin-1, so E9 becomes "é". This cannot fail, and a byte grows to at most two, hence the
  // reserve.
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) utf8::append(out, static_cast<unsigned char>(c));
  return out;
}

std::vector<std::string> fileEntries(std::string_view listing) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // `<=` lets the part after the last line break be looked at too; it is empty when the listing
  // ends in one, and is skipped below.
  while (start <= listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string_view::npos) end = listing.size();
    std::string_view name = listing.substr(start, end - start);
    start = end + 1;
    // Names ending in a slash are folders, and __MACOSX is where macOS archives keep file
    // metadata, whose entries can carry the same .btx extension.
    if (name.empty() || name.back() == '/' || name.find("__MACOSX") != std::string_view::npos) continue;
    names.emplace_back(name);
  }
  return names;
}

bool isToolSetEntry(std::string_view name) {
  return name.size() >= 4 && lowered(name.substr(name.size() - 4)) == ".btx";
}

bool isSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    // Compares whole parts between slashes of either kind: "a/../b.btx" is refused, "a..b.btx" is
    // accepted.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void takeAnswer(ToolSetImportResult& result, const std::string& textName, const std::optional<Json>& value,
                const std::optional<std::string>& error) {
  // Once the import was refused, answers to the remaining texts must not add sets to it again.
  if (result.tooLarge) return;
  std::optional<Json> answer;
  std::string unreadable = "the page couldn't parse it";
  if (value && value->is_object()) {
    answer = *value;
  } else if (value && value->is_string()) {
    auto parsed = json::parseChecked(value->get_ref<const std::string&>());
    // A string that fails to parse because of its nesting gets the parser's own message; other
    // failures keep the general one.
    if (parsed && parsed->is_object()) answer = std::move(*parsed);
    else if (!parsed && json::nestedDeeperThan(value->get_ref<const std::string&>(), json::kMaxDepth))
      unreadable = parsed.error();
  }
  if (!answer) {
    // An error passed in by the caller takes precedence over the reason found here.
    result.notes.push_back(textName + ": " + (error ? *error : unreadable));
    return;
  }
  auto engineError = json::str(*answer, "error");
  // The engine can refuse for size by itself. This ends the whole import, not just this text.
  if (engineError == kTooLarge) return refuseAsTooLarge(result);
  std::vector<Json> tools;
  if (const Json* list = json::array(*answer, "tools"))
    for (const auto& tool : *list) {
      if (!tool.is_object()) continue;
      // Checked before the tool is counted or kept, so one deeply nested tool is skipped by name
      // while the rest of its set goes on.
      if (depthOf(tool) > kMaxToolDepth) {
        result.skipped.push_back({json::str(tool, "name").value_or("tool"), "its settings are nested too deeply"});
        continue;
      }
      // The sum runs across all texts of the import, because it lives in the result. Passing the
      // limit discards the sets already taken, too.
      result.bytes += json::containerText(tool).size();
      if (result.bytes > kMaxImportBytes) return refuseAsTooLarge(result);
      tools.push_back(tool);
    }
  // An error becomes a note only when no tool came with it; if tools did come, they are kept as a
  // set. A set without a name of its own is called after its text.
  if (engineError && tools.empty()) result.notes.push_back(textName + ": " + *engineError);
  else result.sets.push_back({json::str(*answer, "name").value_or(textName), std::move(tools)});
  if (const Json* skipped = json::array(*answer, "skipped"))
    for (const auto& tool : *skipped)
      if (tool.is_object())
        result.skipped.push_back({json::str(tool, "name").value_or("tool"), json::str(tool, "reason").value_or("")});
}

std::vector<Json> gatheredTools(const ToolSetImportResult& result) {
  std::vector<Json> tools;
  for (const auto& set : result.sets) tools.insert(tools.end(), set.tools.begin(), set.tools.end());
  return tools;
}

std::string notImportedLine(const std::vector<SkippedTool>& skipped) {
  std::vector<std::string> named;
  for (std::size_t i = 0; i < skipped.size() && i < kSkippedNamed; ++i)
    named.push_back(skipped[i].name + " (" + skipped[i].reason + ")");
  std::string line = "Not imported (" + std::to_string(skipped.size()) + "): " + joined(named, ", ");
  // The ellipsis shows that the count is higher than the number of tools named.
  if (skipped.size() > kSkippedNamed) line += ", \u2026";
  return line;
}

Question question(const ToolSetImportResult& result) {
  auto tools = gatheredTools(result);
  // Without tools there is nothing to confirm, so every skipped tool and note is listed in full as
  // the explanation, with no limit on the number. The false at the end, against the true of the
  // other return, marks this case.
  if (tools.empty()) {
    std::vector<std::string> lines;
    for (const auto& tool : result.skipped) lines.push_back(tool.name + ": " + tool.reason);
    lines.insert(lines.end(), result.notes.begin(), result.notes.end());
    std::string detail = lines.empty() ? "The file held no tools " + std::string(ProductName::display) + " can draw."
                                       : joined(lines, "\n");
    return {"Nothing to import", detail, false};
  }
  std::vector<std::string> names;
  for (const auto& set : result.sets) names.push_back("\"" + set.name + "\"");
  // Two sets holding 3 tools together give: Import 3 tools from "A", "B"?
  std::string title = "Import " + std::to_string(tools.size()) + " tool" + (tools.size() == 1 ? "" : "s") + " from " +
                      joined(names, ", ") + "?";
  std::string detail = "They appear in the Tool Chest menu under the set's name, with their colours, text, stamp "
                       "names and layers.";
  if (!result.skipped.empty()) detail += "\n\n" + notImportedLine(result.skipped);
  if (!result.notes.empty()) detail += "\n\n" + joined(result.notes, "\n");
  return {std::move(title), std::move(detail), true};
}

std::string addToolPrompt(const Json& entry) {
  std::string prompt = "Name this tool. Picking it later draws markups with the same look";
  const Json* preset = json::object(entry, "preset");
  auto contents = preset ? json::str(*preset, "contents") : std::nullopt;
  // Text is promised only if the entry's preset holds contents that are not empty.
  if (contents && !contents->empty()) prompt += " and text";
  return prompt + ".";
}

Json namedTool(Json entry, std::string_view fieldText) {
  // The typed name wins, then the entry's own, then "Tool". Only an empty field falls back; one
  // holding just spaces is used as typed.
  std::string name = !fieldText.empty() ? std::string(fieldText) : json::str(entry, "name").value_or("Tool");
  entry["name"] = name;
  return entry;
}

}  // namespace quova::ToolSetImport
