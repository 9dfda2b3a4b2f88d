/*
 * Holds the recents in memory and takes changes along one route: a method passes the cached list
 * to a RecentsList function, and save trims the result, compares it with the cache, writes it and
 * posts. The list is loaded or seeded when first asked for. When the store is not writable the
 * note methods return at once, while remove and fillSheetCounts still change the cached list.
 * Thumbnails are separate files named after a path's key, so moving or removing an entry has to
 * handle them too.
 */
#include "core/welcome/Recents.hpp"

#include <cstdio>

#include "core/foundation/NotificationCenter.hpp"

namespace quova {

namespace fs = std::filesystem;

Recents::Recents(Services services) : services_(std::move(services)) {}

fs::path Recents::directory(const char* override, const fs::path& dataHome) {
  // An empty override counts as none.
  if (override && *override) return fs::path(override);
  return dataHome / "Quova PDF";
}

Recents::Instant Recents::now() const {
  if (services_.now) return services_.now();
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

void Recents::post() { NotificationCenter::defaultCenter().post(didChange); }

const RecentsList::List& Recents::items() {
  // Loading happens once per object; an empty list is cached like any other.
  if (cache_) return *cache_;
  std::optional<RecentsList::List> loaded;
  if (services_.store) {
    if (auto bytes = services_.store->loadRecents()) {
      loaded = RecentsList::decode(*bytes);
      if (loaded) {
        loaded = RecentsList::sorted(std::move(*loaded));
      } else {
        std::fprintf(stderr, "[recents] the list of recent documents could not be read; it is kept as "
                             "recents.json.unreadable when the list is next written\n");
        services_.store->keepUnreadable();
      }
    }
  }
  // A list that did not decode ends up here just as an absent one does. A file holding an empty
  // list does not: it decoded, so it stays empty and is not seeded again.
  if (!loaded) {
    loaded = RecentsList::List{};
    if (!services_.overridden && services_.system)
      loaded = RecentsList::sorted(RecentsList::seed(services_.system->documents(), now()));
  }
  // A seeded list is only cached here; it reaches the disk with the next save that changes
  // something.
  cache_ = std::move(loaded);
  return *cache_;
}

void Recents::save(RecentsList::List list) {
  list = RecentsList::trimmed(std::move(list));
  // The comparison uses the trimmed list, so an update without effect neither writes nor posts.
  // The cache is replaced before post, so an observer that calls items() sees the new list.
  if (cache_ && *cache_ == list) return;
  cache_ = std::move(list);
  if (services_.writable && services_.store)
    if (auto bytes = RecentsList::encode(*cache_)) services_.store->saveRecents(*bytes);
  post();
}

void Recents::noteOpened(const fs::path& document) {
  if (!services_.writable) return;
  const std::string path = RecentsList::path(document);
  // The RecentsList functions take the list by value, so the cache keeps its old state until save
  // compares the two.
  save(RecentsList::opened(items(), path, now()));
  if (services_.system) services_.system->add(path);
}

void Recents::noteSet(const fs::path& folder, std::int64_t files) {
  if (!services_.writable) return;
  save(RecentsList::openedSet(items(), RecentsList::path(folder), files, now()));
}

void Recents::noteSetMarkups(const fs::path& folder, std::int64_t markups) {
  if (!services_.writable) return;
  // No list comes back when the set is not listed or already has this total, and then nothing is
  // saved.
  if (auto list = RecentsList::setMarkups(items(), RecentsList::path(folder), markups)) save(std::move(*list));
}

void Recents::noteModel(const fs::path& document, std::int64_t sheets, std::int64_t markups,
                        const std::optional<std::string>& first) {
  if (!services_.writable) return;
  if (auto list = RecentsList::model(items(), RecentsList::path(document), sheets, markups, first))
    save(std::move(*list));
}

fs::path Recents::thumbnailFile(std::string_view path) const {
  // The key is a hash in hex digits, so a path of any length and with any slashes becomes one
  // plain file name.
  return services_.directory / "recents" / (RecentsList::key(path) + ".png");
}

std::optional<std::string> Recents::thumbnail(const RecentItem& item) const {
  FileRecentsStore file(thumbnailFile(item.path));
  return file.loadRecents();
}

void Recents::storeThumbnail(const std::vector<std::uint8_t>& picture, const fs::path& document) {
  if (!services_.writable || !services_.png) return;
  const std::string path = RecentsList::path(document);
  auto png = services_.png(picture);
  if (!png || png->bytes.empty()) return;
  auto known = thumbnailWidths_.find(path);
  // An unknown path counts as width 0. After a picture 400 wide, another of 400 is dropped and one
  // of 800 is stored. The widths are held in memory only, so a file from an earlier run does not
  // hold back the first picture of this one.
  if (png->width <= (known == thumbnailWidths_.end() ? 0 : known->second)) return;
  thumbnailWidths_[path] = png->width;
  for (const auto& target : RecentsList::thumbnailTargets(items(), path))
    if (!FileRecentsStore::writeAtomically(thumbnailFile(target), png->bytes))
      std::fprintf(stderr, "[recents] could not write the thumbnail of %s\n", target.c_str());
  post();
}

void Recents::moved(const fs::path& fromFile, const fs::path& toFile) {
  if (!services_.writable) return;
  const std::string from = RecentsList::path(fromFile), to = RecentsList::path(toFile);
  auto list = RecentsList::moved(items(), from, to);
  // Without an entry for the old path, thumbnail and width stay untouched as well.
  if (!list) return;
  std::error_code ec;
  const fs::path old = thumbnailFile(from), target = thumbnailFile(to);
  // Filesystem errors go to the error code instead of being thrown, so the entry still moves when
  // its picture cannot.
  if (fs::exists(old, ec)) {
    fs::remove(target, ec);
    fs::rename(old, target, ec);
  }
  // The width moves along, so a narrower picture arriving under the new path is still refused.
  if (auto width = thumbnailWidths_.extract(from)) thumbnailWidths_[to] = width.mapped();
  save(std::move(*list));
}

void Recents::remove(const RecentItem& item) {
  auto list = RecentsList::removing(item, items());
  // The entry leaves the cached list alone; its thumbnail and the system's list keep theirs.
  if (!services_.writable) {
    cache_ = std::move(list);
    post();
    return;
  }
  std::error_code ec;
  fs::remove(thumbnailFile(item.path), ec);
  // noteSet adds nothing to the system's list, so only documents are taken out of it.
  if (!item.isSet && services_.system) services_.system->remove(item.path);
  save(std::move(list));
}

void Recents::fillSheetCounts() {
  auto paths = RecentsList::missingSheetCounts(items());
  if (paths.empty() || !services_.countSheets) return;
  services_.countSheets(std::move(paths), lifetime_.guard([this](Counts counts) {
    // The counts arrive on a later turn, so they are merged into the list as it is then; changes
    // made in the meantime are kept.
    auto list = RecentsList::filling(items(), counts);
    if (services_.writable) {
      save(std::move(list));
    } else {
      cache_ = std::move(list);
      post();
    }
  }));
}

}  // namespace quova
