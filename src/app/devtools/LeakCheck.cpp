/*
 * Holds three process-wide weak registries, for documents, windows and web views, which track
 * fills and counts reads without keeping anything alive. settle hands over to the main loop, where
 * leakCheckPoll looks again on a timer until LeakCount::pollAgain says stop. It then writes the
 * report and calls the continuation or, in a hold, lists the live documents.
 */
#include "app/devtools/LeakCheck.hpp"

#include <glib-object.h>
#include <glibmm/main.h>
#include <unistd.h>

#include <cstdio>
#include <list>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::LeakCheck {

namespace {

// Weak references to GObjects, cleared when the object is finalized.
class LeakCheckObjects {
 public:
  LeakCheckObjects() = default;
  LeakCheckObjects(const LeakCheckObjects&) = delete;
  LeakCheckObjects& operator=(const LeakCheckObjects&) = delete;
  ~LeakCheckObjects() {
    for (auto& ref : refs_) g_weak_ref_clear(&ref);
  }
  void add(gpointer object) {
    if (!object) return;
    // The list node is made first, so that g_weak_ref_init registers the address the reference
    // keeps until the destructor clears it.
    refs_.emplace_back();
    g_weak_ref_init(&refs_.back(), object);
  }
  std::size_t alive() {
    std::size_t n = 0;
    // g_weak_ref_get hands out a strong reference to an object that is still alive; without the
    // unref the count itself would keep that object from being finalized.
    for (auto& ref : refs_)
      if (GObject* o = static_cast<GObject*>(g_weak_ref_get(&ref))) {
        ++n;
        g_object_unref(o);
      }
    return n;
  }

 private:
  std::list<GWeakRef> refs_;  // a GWeakRef must not move
};

LeakCount::WeakRegistry<Doc>& leakCheckDocs() {
  static LeakCount::WeakRegistry<Doc> docs;
  return docs;
}
LeakCheckObjects& leakCheckWindows() {
  static LeakCheckObjects windows;
  return windows;
}
LeakCheckObjects& leakCheckWebs() {
  static LeakCheckObjects webs;
  return webs;
}

void leakCheckSay(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void leakCheckPoll(AppServices* app, std::optional<std::string> label, std::function<void()> then, gint64 start) {
  // The start time is handed on unchanged from round to round, so elapsed is the whole wait since
  // settle was called.
  const double elapsed = static_cast<double>(g_get_monotonic_time() - start) / G_USEC_PER_SEC;
  const std::size_t open = app->docs().size();
  if (LeakCount::pollAgain(leakCheckDocs().alive(), open, elapsed)) {
    Glib::signal_timeout().connect_once(
        [app, label = std::move(label), then = std::move(then), start]() mutable {
          leakCheckPoll(app, std::move(label), std::move(then), start);
        },
        static_cast<unsigned>(LeakCount::kPollSeconds * 1000));
    return;
  }
  leakCheckSay(LeakCount::report(label, counts(), open));
  if (LeakCount::holds(label, g_getenv("QUOVA_LEAKCHECK_HOLD") != nullptr)) {
    for (const auto& doc : leakCheckDocs().living()) leakCheckSay(LeakCount::liveDocLine(doc.get(), ::getpid()));
    return;
  }
  then();
}

}  // namespace

bool isOn(const AppServices& app) {
  static const bool on = app.args().has("--leakcheck");
  return on;
}

void track(const std::shared_ptr<Doc>& doc) {
  if (!doc || !isOn(doc->app())) return;
  leakCheckDocs().add(doc);
  leakCheckWindows().add(doc->window().gobj());
  if (doc->web()) leakCheckWebs().add(doc->web());
}

LeakCount::Counts counts() {
  return {leakCheckDocs().alive(), leakCheckWindows().alive(), leakCheckWebs().alive()};
}

void settle(AppServices& app, std::optional<std::string> label, std::function<void()> then) {
  const gint64 start = g_get_monotonic_time();
  // Polling from an idle callback lets the caller's own stack unwind first, so that document
  // references held in its frames are not counted as alive.
  Glib::signal_idle().connect_once([app = &app, label = std::move(label), then = std::move(then), start]() mutable {
    leakCheckPoll(app, std::move(label), std::move(then), start);
  });
}

}  // namespace quova::LeakCheck
