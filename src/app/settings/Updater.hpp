#pragma once
// Update checks: on Linux the package manager updates the program, so a check only reads the update
// feed and announces a newer version with a link to its notes; nothing is downloaded or run. One
// updater serves the process, on the main thread. The feed's address is the "feed" of the resource file
// "updates.json" (QUOVA_UPDATE_FEED replaces it for tests).
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/support/UpdateFeed.hpp"

namespace quova {

class FeedCheck;

class Updater {
 public:
  static Updater& shared();

  // The automatic-check switch, kept in the settings.
  bool automaticallyChecks() const;
  void setAutomaticallyChecks(bool on);
  // A check can start now: none is under way.
  bool canCheck() const { return !running_; }

  // A check the user asked for: its outcome, whatever it is, is told in an alert on `parent` (or as an
  // "[update]" line in a developer run).
  void checkForUpdates(Gtk::Window* parent);
  // A check; one started automatically tells only of a newer version.
  void check(bool userInitiated, Gtk::Window* parent);
  // At launch, unless this is a developer run: when automatic checks are on, a check starts a few
  // seconds later and tells only of a newer version; failures stay silent.
  void launch(bool devMode);

  // The configured feed address, none when there is none.
  static std::optional<std::string> configuredFeed();
  // This program's version.
  static std::string runningVersion();

  // Every outcome, before it is told (tests watch it).
  std::function<void(const UpdateFeed::Outcome&, bool userInitiated)> onOutcome;
  // How long a check waits for the feed.
  unsigned timeoutSeconds = 20;

 private:
  void finish(const UpdateFeed::Outcome& outcome, bool userInitiated, Gtk::Window* parent);
  void tell(const UpdateFeed::Outcome& outcome, Gtk::Window* parent);

  std::shared_ptr<FeedCheck> running_;
};

}  // namespace quova
