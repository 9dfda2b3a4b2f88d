/*
 * Connects the delivery of a written report to the alerts that tell the user how it went. The
 * delivery gets a host of callbacks, which print in a developer run and otherwise show an alert on
 * the window the report came from. That window may close before the delivery ends, so it is
 * tracked weakly. One static slot owns the alert on show.
 */
#include "app/support/BugReportSend.hpp"

#include <cstdio>
#include <memory>

#include "app/foundation/Sheet.hpp"
#include "app/markups/ListAlert.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/support/ReportDelivery.hpp"

namespace quova::BugReportSend {

namespace {

std::unique_ptr<ListAlert>& sendAlertShown() {
  static std::unique_ptr<ListAlert> alert;
  return alert;
}

// The window a report came from, forgotten when it goes.
struct SendWindow {
  GtkWindow* window = nullptr;
  explicit SendWindow(Gtk::Window* w) : window(w ? w->gobj() : nullptr) {
    // GLib sets the field to null when the window goes. It keeps the field's address, so this
    // object must not move: copying is deleted and the callbacks share one instance.
    if (window) g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
  ~SendWindow() {
    if (window) g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
  SendWindow(const SendWindow&) = delete;
  SendWindow& operator=(const SendWindow&) = delete;
};

// Null makes the alert a window of its own: the window is gone, hidden, or already has a sheet.
Gtk::Window* sendAlertParent(const std::shared_ptr<SendWindow>& from) {
  Gtk::Window* window = from->window ? Glib::wrap(from->window) : nullptr;
  if (!window || !window->get_visible() || Sheet::isShowingSheet(*window)) return nullptr;
  return window;
}

void sendAlertShow(Gtk::Window* parent, const BugReport::AlertText& text, std::vector<std::string> buttons,
                   std::function<void(int)> answered) {
  auto& shown = sendAlertShown();
  // A later alert replaces one still up.
  if (shown) runOnMain([old = std::shared_ptr<ListAlert>(std::move(shown))] {});
  shown = std::make_unique<ListAlert>(parent, text.title, text.text, nullptr, buttons, buttons.size() - 1);
  ListAlert* alert = shown.get();
  // The answer runs before the slot is read. If it put up another alert, or a later one has taken
  // the slot, the pointers differ and the newer alert stays.
  alert->onEnd = [alert, answered](int response) {
    if (answered) answered(response);
    auto& current = sendAlertShown();
    // This runs inside the alert's own callback, so the alert is passed on to runOnMain and not
    // destroyed here.
    if (current.get() == alert) runOnMain([gone = std::shared_ptr<ListAlert>(std::move(current))] {});
  };
  alert->begin();
}

void sendAlertPrint(const BugReport::AlertText& text) {
  std::fprintf(stderr, "[alert] %s: %s\n", text.title.c_str(), text.text.c_str());
}

}  // namespace

ListAlert* shownAlert() { return sendAlertShown().get(); }

void deliver(const BugReport::Written& written, Gtk::Window* window, bool devMode,
             std::function<void(const std::string&)> ended) {
  auto weak = std::make_shared<SendWindow>(window);
  auto host = std::make_shared<ReportDelivery::Host>();
  host->settings = &Settings::store();
  host->devMode = devMode;
  host->ended = std::move(ended);
  // A developer run's alerts are lines on standard error, as the document windows' are.
  host->sent = [weak, devMode](const BugReport::AlertText& text) {
    if (devMode) return sendAlertPrint(text);
    sendAlertShow(sendAlertParent(weak), text, {"OK"}, {});
  };
  host->attach = [weak, devMode](const BugReport::AlertText& text, const std::filesystem::path& item) {
    if (devMode) return sendAlertPrint(text);
    sendAlertShow(sendAlertParent(weak), text, {"Reveal", "OK"}, [item](int response) {
      // Reveal is the first of the two buttons; the other answer only closes the alert.
      if (response == ListAlert::first) ReportDelivery::reveal(item);
    });
  };
  ReportDelivery::deliver(written, host);
}

}  // namespace quova::BugReportSend
