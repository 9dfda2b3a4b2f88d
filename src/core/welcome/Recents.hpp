#pragma once
// The recents store: the one live list of recent documents and sets, read from "recents.json" at its
// first use and written only when it changes, one PNG thumbnail per entry in "recents/<key>.png" beside
// it, and "QuovaRecentsChanged" posted on the default notification centre after each change. Every
// decision about the list is a function of RecentsList; this says when they run and where their
// results go.
//
// Its folder is QUOVA_RECENTS_DIR, else "Quova PDF" in the per-user data folder. While a developer flag
// is active and QUOVA_RECENTS_DIR is not set, it changes nothing on disk nor in the system's recent
// documents. Main thread only: the sheet counts are read elsewhere and their result hops back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Lifetime.hpp"
#include "core/welcome/RecentsList.hpp"
#include "core/welcome/RecentsStore.hpp"

namespace quova {

class Recents {
 public:
  static constexpr std::string_view didChange = "QuovaRecentsChanged";
  using Instant = RecentItem::Instant;
  using Counts = std::map<std::string, std::int64_t>;

  // The system's list of recent documents, shared with every application: this application's PDFs
  // in it, most recent first; adding one; removing one (and nothing else).
  class SystemList {
   public:
    virtual ~SystemList() = default;
    virtual std::vector<std::string> documents() = 0;
    virtual void add(const std::string& path) = 0;
    virtual void remove(const std::string& path) = 0;
  };

  // A picture as a PNG file's bytes, with its width in pixels.
  struct Png {
    std::string bytes;
    int width = 0;
  };

  struct Services {
    std::unique_ptr<RecentsStore> store;
    // The folder of the list and the thumbnails.
    std::filesystem::path directory;
    // QUOVA_RECENTS_DIR named the folder: nothing is seeded from the system's list.
    bool overridden = false;
    bool writable = true;
    SystemList* system = nullptr;
    std::function<Instant()> now;
    // Decodes a picture the engine sent and encodes it as PNG; none when either fails.
    std::function<std::optional<Png>(const std::vector<std::uint8_t>& picture)> png;
    // Reads the sheet counts of PDF files elsewhere and hands them back on the main loop on a later
    // turn; a file that does not open is left out.
    std::function<void(std::vector<std::string> paths, std::function<void(Counts)> done)> countSheets;
  };

  explicit Recents(Services services);
  Recents(const Recents&) = delete;
  Recents& operator=(const Recents&) = delete;

  // The folder: `override` when given, else "Quova PDF" in `dataHome`.
  static std::filesystem::path directory(const char* override, const std::filesystem::path& dataHome);
  // Whether a store changes anything: with the override always, else outside developer mode.
  static bool writableFor(bool overridden, bool developerMode) { return overridden || !developerMode; }

  const std::filesystem::path& folder() const { return services_.directory; }
  bool writable() const { return services_.writable; }

  // The live list, newest first.
  const RecentsList::List& items();

  // A document was opened, or a folder opened as a set with `files` files.
  void noteOpened(const std::filesystem::path& document);
  void noteSet(const std::filesystem::path& folder, std::int64_t files);
  // A set's markup total; a document's counts and first sheet. Neither makes an entry.
  void noteSetMarkups(const std::filesystem::path& folder, std::int64_t markups);
  void noteModel(const std::filesystem::path& document, std::int64_t sheets, std::int64_t markups,
                 const std::optional<std::string>& first);
  // The engine's picture of the document's first sheet: stored as the PNG thumbnail of the document and
  // of every listed set that holds it, when wider than any stored for it since launch.
  void storeThumbnail(const std::vector<std::uint8_t>& picture, const std::filesystem::path& document);
  // The thumbnail file of a path (which may not exist), and an entry's thumbnail bytes.
  std::filesystem::path thumbnailFile(std::string_view path) const;
  std::optional<std::string> thumbnail(const RecentItem& item) const;
  // A document got a new path: its entry, thumbnail and remembered width follow.
  void moved(const std::filesystem::path& from, const std::filesystem::path& to);
  // Forgets the entry, its thumbnail and, for a document, its item in the system's list.
  void remove(const RecentItem& item);
  // Looks up missing sheet counts elsewhere and records them when they come back.
  void fillSheetCounts();

 private:
  void save(RecentsList::List list);
  void post();
  Instant now() const;

  Services services_;
  std::optional<RecentsList::List> cache_;
  std::map<std::string, int> thumbnailWidths_;
  Lifetime lifetime_;
};

}  // namespace quova
