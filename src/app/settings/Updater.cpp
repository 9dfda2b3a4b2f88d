/*
 * Runs one update check at a time and reports what it found. check() builds the feed address from
 * the configured feed, the running version and the kernel release, starts the request and returns;
 * the answer comes back later through finish(), which lets observers see it and decides whether
 * the user is told. A feed that cannot be used skips the request and goes straight to finish() as
 * a failure. The pending request in running_ is what marks the updater as busy.
 */
#include "app/settings/Updater.hpp"

#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/foundation/Settings.hpp"
#include "core/shell/DevMode.hpp"
#include "platform/net/FeedCheck.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

#ifndef QUOVA_VERSION
// A build that sets no version reports itself as 0.0.0, both in the About panel and in update
// checks.
#define QUOVA_VERSION "0.0.0"
#endif

namespace quova {

Updater& Updater::shared() {
  static Updater updater;
  return updater;
}

bool Updater::automaticallyChecks() const { return Settings::automaticUpdateChecks(); }
void Updater::setAutomaticallyChecks(bool on) { Settings::setAutomaticUpdateChecks(on); }

std::string Updater::runningVersion() { return QUOVA_VERSION; }

// The environment variable wins whenever it is set. A missing file, unreadable JSON or an absent
// "feed" each give no address.
std::optional<std::string> Updater::configuredFeed() {
  if (const char* feed = g_getenv("QUOVA_UPDATE_FEED")) return std::string(feed);
  std::ifstream in(ResourceSchemeHandler::resourcesFolder() / "updates.json");
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto config = json::parse(text);
  return config ? json::str(*config, "feed") : std::nullopt;
}

void Updater::checkForUpdates(Gtk::Window* parent) { check(true, parent); }

void Updater::launch(bool devMode) {
  if (devMode || !automaticallyChecks()) return;
  // The wait is ten seconds, and the automatic switch is read now, not when the timer fires.
  Glib::signal_timeout().connect_seconds_once([this] { check(false, nullptr); }, 10);
}

void Updater::check(bool userInitiated, Gtk::Window* parent) {
  // A request made during a running check is dropped, and the running one keeps its own parent and
  // its own way of telling.
  if (running_) return;
  auto configured = configuredFeed();
  // Zeroed first, so a failed uname leaves an empty release text instead of random bytes.
  struct utsname system{};
  uname(&system);
  auto address = configured ? UpdateFeed::address(*configured, runningVersion(), UpdateFeed::systemVersion(system.release))
                            : std::expected<std::string, std::string>(std::unexpected("No update feed is configured."));
  if (!address) return finish(UpdateFeed::failed(address.error()), userInitiated, parent);
  // The window may close while the check runs; the answer then goes to no window.
  struct Parent {
    // GObject sets this pointer to null when the window goes, so the destructor unregisters only a
    // pointer that is still set.
    GtkWindow* window = nullptr;
    ~Parent() {
      if (window) g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
  };
  // Shared, because GObject keeps the address of the window field: the callback may be copied, but
  // the field must not move.
  auto held = std::make_shared<Parent>();
  if (parent) {
    held->window = parent->gobj();
    g_object_add_weak_pointer(G_OBJECT(held->window), reinterpret_cast<gpointer*>(&held->window));
  }
  running_ = FeedCheck::start(*address, runningVersion(), timeoutSeconds,
                              [this, userInitiated, held](UpdateFeed::Outcome outcome) {
                                // Cleared before the outcome is told, so that canCheck() is
                                // already true when onOutcome runs.
                                running_.reset();
                                finish(outcome, userInitiated, held->window ? Glib::wrap(held->window) : nullptr);
                              });
}

void Updater::finish(const UpdateFeed::Outcome& outcome, bool userInitiated, Gtk::Window* parent) {
  // Observers also see outcomes the user is not told of, such as a failed automatic check.
  if (onOutcome) onOutcome(outcome, userInitiated);
  // An automatic check speaks only of a newer version.
  if (!userInitiated && outcome.kind != UpdateFeed::Outcome::Kind::Newer) return;
  tell(outcome, parent);
}

void Updater::tell(const UpdateFeed::Outcome& outcome, Gtk::Window* parent) {
  auto text = UpdateFeed::message(outcome, runningVersion());
  if (DevMode::active()) {
    std::fprintf(stderr, "[update] %s: %s%s\n", text.title.c_str(), text.detail.c_str(),
                 outcome.notes.empty() ? "" : (" " + outcome.notes).c_str());
    std::fflush(stderr);
    return;
  }
  auto* dialog = new Gtk::MessageDialog(text.title, false, Gtk::MessageType::INFO, Gtk::ButtonsType::NONE, true);
  if (parent) dialog->set_transient_for(*parent);
  dialog->set_secondary_text(text.detail);
  if (!outcome.notes.empty()) dialog->add_button("Release Notes", 1);
  dialog->add_button("OK", Gtk::ResponseType::OK);
  dialog->set_default_response(Gtk::ResponseType::OK);
  std::string notes = outcome.notes;
  // GTK's own responses are negative, so 1 can only mean the notes button. The dialog is deleted
  // on a later turn because its signal is still being delivered here.
  dialog->signal_response().connect([dialog, notes](int response) {
    if (response == 1 && !notes.empty())
      gtk_show_uri(dialog->get_transient_for() ? dialog->get_transient_for()->gobj() : nullptr, notes.c_str(),
                   GDK_CURRENT_TIME);
    dialog->hide();
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
  });
  dialog->show();
}

}  // namespace quova
