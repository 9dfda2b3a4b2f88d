/*
 * Turns a window's counts and page pictures into calls on the shared recents, asking the file
 * callback anew for each report and dropping the report while it answers none. awaiting_ links the
 * two kinds of report: the first counts of a file can raise it, a thumbnail lowers it.
 */
#include "core/welcome/RecentsReporter.hpp"

#include "core/navigation/SheetThumbnail.hpp"

namespace quova {

RecentsReporter::RecentsReporter(Recents& recents, MessageRouter& messages, File file)
    : recents_(recents), file_(std::move(file)) {
  message_ = messages.add({"thumbnail"}, [this](const Json& body, const std::string&) { thumbnail(body); });
}

// Forgetting the file makes the next counts note it as opened again, even when the same path was
// loaded anew.
void RecentsReporter::newFile() { noted_.reset(); }

void RecentsReporter::modelCounts(std::size_t sheets, std::int64_t markups, const Json* firstPage) {
  auto file = file_ ? file_() : std::nullopt;
  if (!file) return;
  if (noted_ != file) {
    noted_ = file;
    recents_.noteOpened(*file);
    // No thumbnail is awaited for a document without sheets or while the recents cannot be
    // written.
    awaiting_ = recents_.writable() && sheets > 0;
  }
  recents_.noteModel(*file, static_cast<std::int64_t>(sheets), markups, RecentsList::firstSheet(firstPage));
}

void RecentsReporter::thumbnail(const Json& body) {
  // The strip's thumbnails of sheet 0 are oversampled; the recents card's is asked for at one pixel a point.
  if (json::integer(body, "index") != 0 || SheetThumbnail::ratio(body) != 1) return;
  auto file = file_ ? file_() : std::nullopt;
  if (!file) return;
  awaiting_ = false;
  if (auto picture = SheetThumbnail::data(body)) recents_.storeThumbnail(*picture, *file);
}

}  // namespace quova
