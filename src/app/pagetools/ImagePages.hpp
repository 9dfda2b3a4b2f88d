#pragma once
// Pictures into sheets, outside the dialog: which chosen files can go to the engine (JPEG and PNG as
// they are; HEIC, HEIF, TIFF, BMP and GIF decoded once, turned upright and copied into the process's
// private folder), the engine's records of them, the insert with its alerts and the new sheets chosen
// after, and pictures dropped on the sheets list.
//
// Main thread; the files are read and converted on the serial queue "quova.imagepages", and what that
// made comes back to the main loop.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/pagetools/ImagePagesChoices.hpp"

namespace quova {
class Doc;
}

namespace quova::ImagePages {

// The file to send for one picture, with the resolution its file states when it was converted; a
// converted copy is `staged` (removed once the engine has read it). None for a file that can't be read.
struct Prepared {
  std::filesystem::path file;
  std::optional<double> dpi;
  bool staged = false;
};
std::optional<Prepared> prepare(const std::filesystem::path& picture);

// The engine's records of the readable pictures ({"source", "name", "dpi"?}), the names of the others,
// and the staged copies to remove afterwards.
struct Items {
  std::vector<Json> records;
  std::vector<std::string> unreadable;
  std::vector<std::filesystem::path> staged;
};
// Reads and converts the pictures on the queue, then hands the items to `done` on the main loop (not at
// all when the document has gone; its staged copies are removed then).
void items(Doc& doc, const std::vector<std::filesystem::path>& pictures, std::function<void(Doc&, Items)> done);

// Inserts the pictures after the sheet `after` (none: at the end; −1: first) with `options`; the new
// sheets are chosen once the list fills. Without `done` problems are shown as alerts; with it, `done`
// gets the engine's value or the error text.
using InsertDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
void insert(Doc& doc, const std::vector<std::filesystem::path>& pictures, std::optional<long long> after, const Json& options,
            InsertDone done = nullptr);

// Pictures dropped after the sheet `after`: inserted with the remembered options; false (refused) when
// none of the files is a picture or the document has no file, is not ready or has no sheets, or while sheets may not change.
bool dropped(Doc& doc, const std::vector<std::filesystem::path>& files, std::optional<long long> after);

}  // namespace quova::ImagePages
