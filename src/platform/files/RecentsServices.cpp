/*
 * Connects the recents store to GTK's shared list of recent documents, to gdk-pixbuf and to the
 * page counter. The list adapter works in file paths and converts them to and from the URIs GTK
 * keeps; a path that has no URI form is passed over. shared() puts the pieces together once, at
 * first use, and hands out the same store afterwards.
 */
#include "platform/files/RecentsServices.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>

#include "core/shell/DevMode.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/pdf/PageCounts.hpp"

namespace quova {

// Takes a reference of its own on a given manager. Null is kept as null, and managerOf looks up
// the default manager at the time of each call.
SystemRecentDocuments::SystemRecentDocuments(GtkRecentManager* manager)
    : manager_(manager ? GTK_RECENT_MANAGER(g_object_ref(manager)) : nullptr) {}

SystemRecentDocuments::~SystemRecentDocuments() {
  if (manager_) g_object_unref(manager_);
}

namespace {
GtkRecentManager* managerOf(GtkRecentManager* given) { return given ? given : gtk_recent_manager_get_default(); }

bool ours(GtkRecentInfo* info) {
  const char* type = gtk_recent_info_get_mime_type(info);
  return gtk_recent_info_has_application(info, SystemRecentDocuments::applicationName) && type &&
         g_strcmp0(type, SystemRecentDocuments::pdfType) == 0 && gtk_recent_info_is_local(info);
}
}  // namespace

std::vector<std::string> SystemRecentDocuments::documents() {
  struct Found {
    std::string path;
    gint64 modified;
  };
  std::vector<Found> found;
  GList* items = gtk_recent_manager_get_items(managerOf(manager_));
  for (GList* l = items; l; l = l->next) {
    auto* info = static_cast<GtkRecentInfo*>(l->data);
    if (!ours(info)) continue;
    GCharPtr path(g_filename_from_uri(gtk_recent_info_get_uri(info), nullptr, nullptr));
    if (!path) continue;
    GDateTime* modified = gtk_recent_info_get_modified(info);
    // The date belongs to `info`, so it is not released here and has to be read before the list is
    // freed. An item without a date counts as 0 and sorts last.
    found.push_back({path.get(), modified ? g_date_time_to_unix(modified) : 0});
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(gtk_recent_info_unref));
  // Newest first; items of equal time keep the manager's order. Times 50, 90, 50 come out as 90,
  // then the two 50s as they stood.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.modified > b.modified; });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.path));
  return out;
}

void SystemRecentDocuments::add(const std::string& path) {
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return;
  GtkRecentData data{};
  data.mime_type = const_cast<char*>(pdfType);
  data.app_name = const_cast<char*>(applicationName);
  // GTK replaces %u with the document's URI when it builds the command line.
  data.app_exec = const_cast<char*>("quova %u");
  gtk_recent_manager_add_full(managerOf(manager_), uri.get(), &data);
}

void SystemRecentDocuments::remove(const std::string& path) {
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return;
  GtkRecentManager* manager = managerOf(manager_);
  GtkRecentInfo* info = gtk_recent_manager_lookup_item(manager, uri.get(), nullptr);
  if (!info) return;
  // Only an item of ours alone: an item other applications registered too stays theirs.
  gsize apps = 0;
  // Only the count is wanted, so the array of names is freed at once.
  g_strfreev(gtk_recent_info_get_applications(info, &apps));
  const bool alone = gtk_recent_info_has_application(info, applicationName) && apps == 1;
  gtk_recent_info_unref(info);
  if (alone) gtk_recent_manager_remove_item(manager, uri.get(), nullptr);
}

namespace RecentsServices {

std::optional<Recents::Png> png(const std::vector<std::uint8_t>& picture) {
  if (picture.empty()) return std::nullopt;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  const bool written = gdk_pixbuf_loader_write(loader.get(), picture.data(), picture.size(), nullptr);
  // The loader has to be closed even after a failed write. Closing also finishes the decoding, so
  // a picture cut short may be found out only here.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) return std::nullopt;
  // The pixbuf belongs to the loader: it is not released here and is usable only while `loader`
  // lives.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) return std::nullopt;
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) return std::nullopt;
  // Frees GLib's buffer on return. The string is built with an explicit size because PNG data
  // contains zero bytes.
  GCharPtr owned(buffer);
  return Recents::Png{std::string(buffer, size), gdk_pixbuf_get_width(pixbuf)};
}

Recents& shared() {
  // The store is never deleted, so the returned reference stays valid until the process ends.
  // `system` is static because the services keep a pointer to it after this lambda returns.
  static Recents* recents = [] {
    const char* override = g_getenv("QUOVA_RECENTS_DIR");
    // A variable set to an empty text does not count as an override.
    const bool overridden = override && *override;
    static SystemRecentDocuments system;
    Recents::Services services;
    services.directory = Recents::directory(override, g_get_user_data_dir());
    services.store = std::make_unique<FileRecentsStore>(services.directory / "recents.json");
    services.overridden = overridden;
    services.writable = Recents::writableFor(overridden, DevMode::active());
    services.system = &system;
    services.png = &png;
    services.countSheets = &PageCounts::count;
    return new Recents(std::move(services));
  }();
  return *recents;
}

}  // namespace RecentsServices
}  // namespace quova
