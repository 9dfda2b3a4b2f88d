/*
 * Construction connects to the session bus, registers the object and only then asks for the name,
 * so a client that finds the name also finds the object. Ownership and calls arrive as callbacks
 * from the GLib main loop: a test runs the loop until owned is true, starts what it tests, then
 * runs it until calls fills. The callbacks carry a bare pointer to this instance, so it has to
 * stay at one address.
 */
#pragma once
// A stand-in for the desktop's file manager in window tests: owns org.freedesktop.FileManager1 on the
// test's session bus and keeps the URIs of each ShowItems call.
#include <gio/gio.h>

#include <string>
#include <vector>

namespace quova::test {

class FileManagerStandIn {
 public:
  FileManagerStandIn() {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Without a bus owned stays false, and the destructor's checks skip each release.
    if (!bus_) return;
    static const char* xml =
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='uris' direction='in'/><arg type='s' name='startup' direction='in'/>"
        "</method></interface></node>";
    info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer self) {
          GVariantIter* iter = nullptr;
          const char* startup = nullptr;
          // The strings are borrowed from parameters, so each URI is copied; the iterator is the
          // handler's own to free.
          g_variant_get(parameters, "(as&s)", &iter, &startup);
          std::vector<std::string> uris;
          const char* uri = nullptr;
          while (g_variant_iter_next(iter, "&s", &uri)) uris.push_back(uri);
          g_variant_iter_free(iter);
          static_cast<FileManagerStandIn*>(self)->calls.push_back(uris);
          // ShowItems declares no out argument, so null stands for the empty reply; unanswered, a
          // waiting caller would hang until its timeout.
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    object_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", info_->interfaces[0], &vtable, this,
                                                nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(bus_, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                                          [](GDBusConnection*, const char*, gpointer self) { static_cast<FileManagerStandIn*>(self)->owned = true; },
                                          nullptr, this, nullptr);
  }
  ~FileManagerStandIn() {
    if (owner_) g_bus_unown_name(owner_);
    if (object_) g_dbus_connection_unregister_object(bus_, object_);
    if (info_) g_dbus_node_info_unref(info_);
    if (bus_) g_object_unref(bus_);
  }
  bool owned = false;
  std::vector<std::vector<std::string>> calls;

 private:
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  guint object_ = 0;
  guint owner_ = 0;
};

}  // namespace quova::test
