/*
 * Writes the tools to a JSON file with a format mark and reads them back, with every failure
 * turned into a ToolChestError that carries a sentence for the user. write encodes the whole text
 * before it touches the disk; read checks the kind and size of the file before it loads it and
 * hands the text to decode. encode and decode work on text alone and use the file name only in
 * their messages.
 */
#include "core/chest/ToolChestFile.hpp"

#include <algorithm>
#include <cerrno>

#include "core/document/DiskFile.hpp"
#include "core/document/SaveError.hpp"
#include "core/document/SaveLog.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::ToolChestFile {

namespace fs = std::filesystem;

namespace {

ToolChestError failure(ToolChestError::Kind kind, std::string message) { return {kind, std::move(message)}; }

// The system's text gets a closing full stop only when it has none, so "Is a directory" ends as a
// sentence and no message ends in two stops.
std::string unreadable(std::string_view name, std::error_code error) {
  std::string description = error.message();
  if (!description.empty() && description.back() != '.') description += '.';
  return "Couldn't read " + std::string(name) + ": " + description;
}

}  // namespace

std::expected<std::string, ToolChestError> encode(const std::vector<Json>& tools, std::chrono::system_clock::time_point at,
                                                  std::string_view fileName) {
  // The object's members, and those of every entry, are kept in key order by the JSON type itself.
  Json file = {{"exported", SaveLog::isoUtc(at)}, {"format", format}, {"tools", tools}, {"version", 1}};
  try {
    // Strict handling throws on invalid UTF-8 instead of replacing the bytes, so damaged text is
    // reported and not silently altered. Valid text outside ASCII is written as it is, not as
    // escapes.
    return file.dump(2, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::exception&) {
    return std::unexpected(failure(ToolChestError::Kind::Unencodable,
                                   "\u201C" + std::string(fileName) +
                                       "\u201D was not written: a tool holds text that isn't valid UTF-8."));
  }
}

std::expected<std::vector<Json>, ToolChestError> decode(std::string_view text, std::string_view fileName) {
  const std::string name(fileName);
  auto parsed = json::parseChecked(text);
  if (!parsed) return std::unexpected(failure(ToolChestError::Kind::NotJson, "Couldn't read " + name + ". " + parsed.error()));
  // Like the strict readers of other systems, a lone number or text at the top is no JSON document.
  if (!parsed->is_object() && !parsed->is_array())
    return std::unexpected(
        failure(ToolChestError::Kind::NotJson, "Couldn't read " + name + ". The text is not a JSON object or array."));
  const Json* tools = json::array(*parsed, "tools");
  // An empty "tools" array passes and gives an empty list. One entry that is no object refuses the
  // whole file, so callers never get part of it.
  const bool framed = json::str(*parsed, "format") == format && tools &&
                      std::all_of(tools->begin(), tools->end(), [](const Json& entry) { return entry.is_object(); });
  if (!framed)
    return std::unexpected(failure(ToolChestError::Kind::NotToolChest,
                                   name + " isn't a " + std::string(ProductName::display) + " Tool Chest file."));
  return std::vector<Json>(tools->begin(), tools->end());
}

std::expected<void, ToolChestError> write(const std::vector<Json>& tools, const fs::path& file) {
  // When encoding fails, a file already at this path has not been touched.
  auto text = encode(tools, std::chrono::system_clock::now(), file.filename().string());
  if (!text) return std::unexpected(text.error());
  if (auto written = DiskFile::writeAtomically(file, *text); !written)
    return std::unexpected(failure(ToolChestError::Kind::Unwritable, SaveError::describe(written.error(), file).message));
  return {};
}

std::expected<std::vector<Json>, ToolChestError> read(const fs::path& file) {
  const std::string name = file.filename().string();
  std::error_code ec;
  const auto status = fs::status(file, ec);
  // Asking for the status of a directory succeeds, so the error is set by hand to give it the same
  // message as other unreadable paths.
  if (!ec && fs::is_directory(status)) ec = std::make_error_code(std::errc::is_a_directory);
  if (ec) return std::unexpected(failure(ToolChestError::Kind::Unreadable, unreadable(name, ec)));
  // The size is checked before loading, so a huge file is not brought into memory first; a file of
  // exactly the limit is accepted. Only regular files are measured. If the size cannot be had, the
  // read below goes ahead and reports its own error.
  if (fs::is_regular_file(status)) {
    const auto bytes = fs::file_size(file, ec);
    if (!ec && bytes > kMaxBytes)
      return std::unexpected(failure(ToolChestError::Kind::TooLarge,
                                     name + " is larger than 64 MB, too large for a Tool Chest file."));
  }
  auto text = DiskFile::read(file);
  if (!text) return std::unexpected(failure(ToolChestError::Kind::Unreadable, unreadable(name, text.error())));
  return decode(*text, name);
}

}  // namespace quova::ToolChestFile
