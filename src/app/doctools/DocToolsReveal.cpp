/*
 * Shows a file in the desktop's file manager, but only after the session bus confirms that one is
 * running or can be started; otherwise the request is dropped silently. The bus calls block the
 * calling thread.
 */
#include "app/doctools/DocToolsReveal.hpp"

#include <gio/gio.h>

#include <string_view>

#include "platform/glib/GLibPtr.hpp"
#include "platform/support/ReportDelivery.hpp"

namespace quova::DocTools {

namespace {

// Whether the desktop's file manager answers on the session bus, running or to be started.
bool docToolsFileManagerThere() {
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  // A running owner settles it with the first question; the list of startable services is fetched
  // only when that fails or answers no. With 1000 ms allowed for each, the two calls can wait
  // about two seconds.
  for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
    const bool owner = std::string_view(method) == "NameHasOwner";
    GVariantPtr answer(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                                                   owner ? g_variant_new("(s)", "org.freedesktop.FileManager1") : nullptr, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr));
    if (!answer) continue;
    if (owner) {
      gboolean has = FALSE;
      g_variant_get(answer.get(), "(b)", &has);
      if (has) return true;
      continue;
    }
    GVariantIter* names = nullptr;
    g_variant_get(answer.get(), "(as)", &names);
    const char* name = nullptr;
    bool found = false;
    // "&s" borrows each name from the answer, so the names are not freed, while the iterator from
    // "as" is.
    while (g_variant_iter_next(names, "&s", &name))
      if (std::string_view(name) == "org.freedesktop.FileManager1") found = true;
    g_variant_iter_free(names);
    if (found) return true;
  }
  return false;
}

}  // namespace

void reveal(const std::filesystem::path& file) {
  if (docToolsFileManagerThere()) ReportDelivery::reveal(file);
}

}  // namespace quova::DocTools
