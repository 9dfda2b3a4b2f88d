/*
 * Does the work around the engine's form calls: choosing a data file's format and name, converting
 * its bytes, and wording the questions and alerts. On export, the format from formatOf() should go
 * to nameFor(), formatArgument() and fileBytes() alike, so that the name, the engine's text and
 * the encoding agree. On import, readDataFile() yields either the text or a finished alert, and
 * importNotice() then judges the engine's answer. No state is kept between calls.
 */
#include "core/forms/FormData.hpp"

#include <algorithm>
#include <cctype>

#include "core/chest/ToolSetImport.hpp"
#include "core/document/DiskFile.hpp"
#include "core/foundation/Utf8.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::forms {

namespace {
// The extension of a file name, lowercased, without its dot; empty when there is none.
std::string formDataExtension(std::string_view name) {
  auto dot = name.rfind('.');
  // A dot in first place marks a hidden file, not an extension: ".fdf" has none.
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}
}  // namespace

DataFormat formatOf(std::string_view chosenItem, std::string_view fileName) {
  // The extension can turn a JSON choice into FDF, but not the reverse: with FDF chosen, "a.json"
  // stays FDF and nameFor() makes it "a.fdf".
  return chosenItem == formatFdfItem || formDataExtension(fileName) == "fdf" ? DataFormat::fdf : DataFormat::json;
}

std::string nameFor(std::string_view fileName, DataFormat format) {
  std::string ext = formDataExtension(fileName);
  std::string_view wanted = formatArgument(format);
  // A name that already fits keeps its spelling, so "Form.JSON" is not changed for JSON.
  if (ext == wanted) return std::string(fileName);
  // The extra 1 is the dot: "data.json" loses 5 characters and then gains ".fdf". A name like
  // "plan.v2" is returned untouched.
  if (ext == "json" || ext == "fdf") fileName.remove_suffix(ext.size() + 1);
  else if (!ext.empty()) return std::string(fileName);
  return std::string(fileName) + "." + std::string(wanted);
}

std::string proposedName(const std::optional<std::filesystem::path>& document) {
  // A path that ends in a slash has an empty stem and also gets "Form".
  std::string stem = document && !document->stem().empty() ? document->stem().string() : std::string("Form");
  return stem + " data.json";
}

std::string_view formatArgument(DataFormat format) { return format == DataFormat::fdf ? formatFdfItem : formatJsonItem; }

std::string fileBytes(std::string_view text, DataFormat format) {
  if (format == DataFormat::json) return std::string(text);
  // The loop below reads continuation bytes without a bounds check, so it relies on lossy() giving
  // complete sequences. The result needs a name because text becomes a view into it.
  const std::string valid = utf8::lossy(text);
  text = valid;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // "é" arrives as the bytes C3 A9, decodes to E9 and is written as that one byte; "€" is U+20AC
    // and becomes "?".
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    i += length;
  }
  return out;
}

std::string fileText(std::string_view bytes) { return ToolSetImport::decodeText(bytes); }

Confirmation clearConfirmation() {
  return {"Clear every field of this form?",
          "Text fields are emptied, check boxes and choices turned off. Read-only fields keep their values. Save to keep "
          "the cleared form; until then Revert to Saved brings the values back.",
          "Clear Form"};
}

Confirmation flattenConfirmation(long long fields) {
  return {"Flatten the form?",
          "The " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
              " become part of the sheets as they are filled in now, and can no longer be edited in any app. Markups are "
              "not flattened. Save to keep it; until then Revert to Saved brings the fields back.",
          "Flatten Form"};
}

Confirmation replaceConfirmation(std::string_view fileName, std::string_view folderName) {
  return {"Replace \u201C" + std::string(fileName) + "\u201D?",
          "A file of that name is already in \u201C" + std::string(folderName) + "\u201D. Replacing it overwrites its contents.",
          "Replace"};
}

std::string importPanelMessage() {
  return "Choose form data exported from " + std::string(ProductName::display) + " (JSON) or Acrobat (FDF).";
}

std::optional<Notice> importNotice(const std::optional<Json>& answer, std::string_view fileName) {
  // Any number other than 0 counts as success. No answer, or one that is not a number, brings up
  // the same alert as 0.
  if (answer && answer->is_number() && answer->get<double>() != 0) return std::nullopt;
  return Notice{"Nothing to fill in", "None of the values in \u201C" + std::string(fileName) +
                                          "\u201D belongs to a field of this form, or they match what is already filled in."};
}

Notice flattenFailed(std::string_view error) {
  return {"Couldn't flatten the form", error.empty() ? std::string("The form was left as it was.") : std::string(error)};
}

Notice exportFailed(std::string_view error) {
  return {"Couldn't export the form data", error.empty() ? std::string("The form's data could not be written out.") : std::string(error)};
}

// The reason is expected without a closing full stop, since one is added here; readFailed() does
// the same.
Notice writeFailed(std::string_view fileName, std::string_view reason) {
  return {"Couldn't save \u201C" + std::string(fileName) + "\u201D",
          std::string(reason) + ". The file was left as it was."};
}

Notice readFailed(std::string_view fileName, std::string_view reason) {
  return {"Couldn't read \u201C" + std::string(fileName) + "\u201D", std::string(reason) + "."};
}

std::expected<std::string, Notice> readDataFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const Notice tooLarge = readFailed(name, "It is larger than 64 MB, more than a form's data can be");
  std::error_code ec;
  // When ec is set, the file's status could not be read, as for a missing file; when it is clear,
  // the path names something else, such as a folder.
  if (!std::filesystem::is_regular_file(file, ec))
    return std::unexpected(readFailed(name, ec ? ec.message() : std::string("It is not a file")));
  const auto size = std::filesystem::file_size(file, ec);
  // This must come before the size check: on failure file_size() returns the largest possible
  // value, which would be reported as too large.
  if (ec) return std::unexpected(readFailed(name, ec.message()));
  // Exactly 64 MB still passes.
  if (size > kMaxDataBytes) return std::unexpected(tooLarge);
  auto bytes = DiskFile::read(file);
  if (!bytes) return std::unexpected(readFailed(name, bytes.error().message()));
  if (bytes->size() > kMaxDataBytes) return std::unexpected(tooLarge);
  return fileText(*bytes);
}

bool isPageCommand(std::string_view command) {
  // Names are compared exactly, and a command not listed here counts as no page command.
  static constexpr std::string_view page[] = {"deleteSelection", "undo", "redo", "selectAll", "deselect", "duplicateSelection"};
  return std::find(std::begin(page), std::end(page), command) != std::end(page);
}

}  // namespace quova::forms
