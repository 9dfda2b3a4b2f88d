/*
 * Takes a comparison from the file chooser through the options dialog to an engine call in the
 * document's page, and turns the answer into an alert, a filtered Markups list and a page move. A
 * static map keyed by document address holds the message routes and panels of a window; run enters
 * its panel there before it calls the page, so that progress messages find it. Callbacks that need
 * the document hold it weakly and lock it when they run, while the panel is shared between the map
 * and the pending call.
 */
#include "app/compare/CompareDocuments.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <map>

#include "app/compare/CompareOptionsDialog.hpp"
#include "app/compare/CompareProgress.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "core/compare/CompareDocs.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Subscription.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::CompareDocuments {

namespace fs = std::filesystem;

namespace {

// The capture aid's moments, from the first drawn sheet.
constexpr unsigned kCompareAidStartMs = 2000;
constexpr unsigned kCompareAidCaptureMs = 3600;
constexpr unsigned kCompareAidDismissMs = 3800;

// What is kept of a window that compared: its message routes and the panels of its runs.
struct CompareServed {
  // The map's key is only an address, which a later document may get again; this pointer tells
  // whether the entry still belongs to a living one.
  std::weak_ptr<Doc> doc;
  Subscription routes;
  std::shared_ptr<CompareProgress> compare;
  std::shared_ptr<OverlayProgress> overlay;
};

std::map<const Doc*, CompareServed>& compareServed() {
  static std::map<const Doc*, CompareServed> windows;
  return windows;
}

// The window's entry, made with its routes the first time; entries of windows that have gone are
// dropped on the way (a panel still entered there ends with them).
CompareServed& compareServe(Doc& doc) {
  auto& all = compareServed();
  // Swept before the lookup, so that a new document at the address of one that has gone gets a
  // fresh entry with its own routes.
  for (auto it = all.begin(); it != all.end();) {
    if (!it->second.doc.expired()) {
      ++it;
      continue;
    }
    // This may come before the engine's answer; compareFinish then closes the same panel a second
    // time, which close() allows.
    if (it->second.compare) it->second.compare->close();
    if (it->second.overlay) it->second.overlay->close();
    it = all.erase(it);
  }
  auto it = all.find(&doc);
  if (it != all.end()) return it->second;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  CompareServed entry{weak, doc.messages().add({"compareProgress", "overlayProgress"},
                                               [weak](const Json& body, const std::string& type) {
                                                 // A message is dropped when the window has gone or
                                                 // no panel is entered. Two types are registered, so
                                                 // what is not "compareProgress" is
                                                 // "overlayProgress".
                                                 auto held = weak.lock();
                                                 if (!held) return;
                                                 if (type == "compareProgress") {
                                                   if (auto p = panel(*held)) p->update(body);
                                                 } else if (auto p = overlayPanel(*held)) {
                                                   p->update(body);
                                                 }
                                               }),
                      nullptr, nullptr};
  // References into a std::map stay valid while other entries come and go, so run can keep this
  // one while it sets its panel.
  return all.emplace(&doc, std::move(entry)).first->second;
}

// Looks up without making an entry, and answers null for one whose document has gone but which no
// sweep has removed yet.
const CompareServed* compareFound(const Doc& doc) {
  auto it = compareServed().find(&doc);
  return it == compareServed().end() || it->second.doc.expired() ? nullptr : &it->second;
}

// The alerts of the runs; each is let go on the turn after it is answered.
std::shared_ptr<Gtk::MessageDialog>& compareAlert() {
  static std::shared_ptr<Gtk::MessageDialog> shown;
  return shown;
}

void compareShowAlert(Doc& doc, const CompareDocs::Alert& alert) {
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), alert.message, false, Gtk::MessageType::INFO,
                                                     Gtk::ButtonsType::OK, true);
  dialog->set_secondary_text(alert.detail);
  Gtk::MessageDialog* raw = dialog.get();
  // Captures the raw pointer, since a shared one held by the dialog's own signal would keep the
  // dialog alive for good. The slot is compared before it is emptied, so a replaced alert cannot
  // release its successor.
  dialog->signal_response().connect([raw](int) {
    raw->hide();
    if (compareAlert().get() != raw) return;
    // The idle callback takes over the slot's share, so the dialog is not destroyed while its
    // response signal is still being emitted.
    Glib::signal_idle().connect_once([keep = std::move(compareAlert())] {});
  });
  // The slot is emptied before the old alert is hidden, so a response arriving meanwhile no longer
  // matches it.
  if (auto old = std::move(compareAlert())) {
    old->hide();
    Glib::signal_idle().connect_once([old] {});
  }
  compareAlert() = dialog;
  dialog->present();
}

std::string compareDocURL(Doc& doc, const fs::path& file) {
  return DocumentSchemeHandler::url(doc.schemes().registerFile(file));
}

// The menus follow the window's messages: a run's start and end are told as one of them.
void compareRunChanged(Doc& doc) { doc.messages().route("compareRunChanged", Json::object()); }

// `key` is compared as an address and never dereferenced, as the document may be gone. The panel
// check spares an entry made since then for another document at the same address.
void compareFinish(const Doc* key, const std::shared_ptr<Doc>& held, const std::shared_ptr<CompareProgress>& progress) {
  progress->close();
  auto it = compareServed().find(key);
  if (it != compareServed().end() && it->second.compare == progress) it->second.compare.reset();
  if (held) compareRunChanged(*held);
}

// A variable set to an empty text counts as set. The text is copied, since the pointer from
// g_getenv may not outlast a later change of the environment.
std::optional<std::string> compareEnv(const char* name) {
  const char* v = g_getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace

// True from the start in run until compareFinish, whether or not the panel has come up on screen.
bool running(const Doc& doc) { return panel(doc) != nullptr; }

std::shared_ptr<CompareProgress> panel(const Doc& doc) {
  const auto* served = compareFound(doc);
  return served ? served->compare : nullptr;
}

void startOverlay(Doc& doc, std::shared_ptr<OverlayProgress> progress) { compareServe(doc).overlay = std::move(progress); }

// Drops the registry's share without closing the panel, and makes no entry for a document that has
// none.
void endOverlay(Doc& doc) {
  auto it = compareServed().find(&doc);
  if (it != compareServed().end()) it->second.overlay.reset();
}

std::shared_ptr<OverlayProgress> overlayPanel(const Doc& doc) {
  const auto* served = compareFound(doc);
  return served ? served->overlay : nullptr;
}

Gtk::Window* shownAlert() {
  auto& a = compareAlert();
  return a && a->get_visible() ? a.get() : nullptr;
}

void choose(Doc& doc) {
  if (!doc.url()) return;
  const std::string name = doc.url()->filename().string();
  auto panel = Gtk::FileChooserNative::create(
      "Choose the other issue of \u201C" + name + "\u201D. " + std::string(ProductName::display) +
          " finds what changed between them and can cloud the changes.",
      doc.window(), Gtk::FileChooser::Action::OPEN, "Compare", "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  panel->set_current_folder(Gio::File::create_for_path(doc.url()->parent_path().string()));
  // The toolkit does not own a native chooser, so its handler holds it through this shared holder.
  // Resetting the holder on a response breaks that cycle, and the local `p` keeps the chooser
  // until the handler returns.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, weak = doc.weak_from_this()](int response) {
    auto p = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto file = p->get_file();
    if (!file || file->get_path().empty()) return;
    const fs::path other = file->get_path();
    // The options dialog opens on a later turn, once the chooser's response handler has returned.
    Glib::signal_idle().connect_once([weak, other] {
      if (auto held = weak.lock()) showOptions(*held, other);
    });
  });
  panel->show();
}

void showOptions(Doc& doc, const fs::path& other) {
  const Json remembered = CompareDocs::lastOptions(doc.app().defaults());
  CompareOptionsDialog::show(doc.window(), doc.url(), other, remembered, doc.pageCount(),
                             [weak = doc.weak_from_this(), other](const Json& options) {
                               auto held = weak.lock();
                               if (!held) return;
                               // Stored before the run, so that a comparison cancelled or failed
                               // later still leaves its options remembered.
                               CompareDocs::remember(held->app().defaults(), options, held->app().devMode());
                               run(*held, other, options);
                             });
}

void run(Doc& doc, const fs::path& other, const Json& options, Done done) {
  auto& served = compareServe(doc);
  if (served.compare) return;
  const std::string otherName = other.filename().string();
  const auto plan = CompareDocs::run(options, compareDocURL(doc, other), otherName, doc.pageCount());
  auto progress = std::make_shared<CompareProgress>(doc, plan.expected);
  // Entered before the page is called: from here on a second run for this document is turned away.
  served.compare = progress;
  if (!done) progress->showLater();
  compareRunChanged(doc);
  // Worked out now and captured by value, as `options` is a reference that may be gone when the
  // answer comes.
  const bool clouded = CompareDocs::clouds(options);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  const Doc* key = &doc;
  doc.pageAsync(std::string(CompareDocs::runBody()), plan.arguments,
                [weak, key, progress, done = std::move(done), clouded, otherName](std::optional<Json> value,
                                                                                  std::optional<std::string> error) {
                  auto held = weak.lock();
                  // Comes first, because the panel must close even when the window has gone, and
                  // because the cleared entry lets `done` start another comparison at once.
                  compareFinish(key, held, progress);
                  if (!held) return;
                  auto result = CompareDocs::answerOf(value);
                  if (done) {
                    done(std::move(result), std::move(error));
                    return;
                  }
                  if (error) {
                    if (!CompareDocs::cancelledError(*error)) compareShowAlert(*held, CompareDocs::failureAlert(error));
                    return;
                  }
                  // An answer without an error that still yields no result is told as a failure
                  // too.
                  if (!result) {
                    compareShowAlert(*held, CompareDocs::failureAlert(std::nullopt));
                    return;
                  }
                  showResult(*held, *result, clouded, otherName);
                });
}

void showResult(Doc& doc, const Json& result, bool clouded, const std::string& otherName) {
  compareShowAlert(doc, CompareDocs::resultAlert(result, clouded, otherName));
  if (CompareDocs::showsClouds(result, clouded)) {
    // The call toggles, so it would hide a list already showing; hence the check.
    if (!Settings::listVisible()) doc.layout().togglePanel(layout::Pane::list);
    doc.list().filterField().set_text(std::string(CompareDocs::layer));
  }
  if (auto page = CompareDocs::sheetToShow(result, doc.pageIndex()))
    doc.call("window.quova.goTo(" + std::to_string(*page) + ")");
}

void removeClouds(Doc& doc) { doc.call("window.quova.compare.removeClouds()"); }

// Both branches return true once the work is handed over; the callbacks later print one line to
// stderr and derive the exit status from that same line. `app` is captured as a raw pointer, so
// the services must outlive the pending call.
bool runDevCheck(Doc& doc) {
  const LaunchArgs& args = doc.app().args();
  auto path = args.after("--compare");
  if (!path) return false;
  std::error_code ec;
  const fs::path other = fs::absolute(*path, ec);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  AppServices* app = &doc.app();
  if (args.has("--overlay")) {
    doc.pageAsync(std::string(CompareDocs::probeBody()), Json{{"url", compareDocURL(doc, other)}},
                  [app](std::optional<Json> value, std::optional<std::string> error) {
                    const std::string line = CompareDocs::probeLine(value, error);
                    std::fprintf(stderr, "%s\n", line.c_str());
                    app->terminate(CompareDocs::devStatus(line));
                  });
    return true;
  }
  const bool out = args.has("--out");
  // Passing a `done` keeps the progress panel and the alerts from showing, so the run ends without
  // a click.
  run(doc, other, CompareDocs::devOptions(compareEnv("QUOVA_COMPARE_SENSITIVITY"), out),
      [weak, app, out](std::optional<Json> result, std::optional<std::string> error) {
        const std::string line = CompareDocs::devLine(result, error);
        std::fprintf(stderr, "%s\n", line.c_str());
        auto held = weak.lock();
        // With "--out" the clouded document is saved; its "saved" ends the run.
        if (out && !error && held) {
          held->call("window.quova.save()");
          return;
        }
        app->terminate(CompareDocs::devStatus(line));
      });
  return true;
}

void screenshotAid(Doc& doc, const std::string& out) {
  auto otherText = compareEnv("QUOVA_SCREENSHOT_COMPARE");
  if (!otherText) return;
  const fs::path other = *otherText;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  Glib::signal_timeout().connect_once(
      [weak, other] {
        auto held = weak.lock();
        if (!held) return;
        if (compareEnv("QUOVA_SCREENSHOT_COMPARE_SHEET") == "options") {
          showOptions(*held, other);
          return;
        }
        run(*held, other,
            Json{{"sheets", "current"}, {"newer", "open"}, {"sensitivity", "medium"}, {"minSide", 3},
                 {"stroke", std::string(CompareDocs::defaultStroke)}, {"cloud", true}});
      },
      kCompareAidStartMs);
  // Fires 1600 ms after the start timer, which is the time the dialog or alert has to appear.
  // Without a sheet on the window no picture is written.
  Glib::signal_timeout().connect_once(
      [weak, out] {
        auto held = weak.lock();
        if (!held) return;
        Gtk::Window* sheet = Sheet::shownBy(held->window());
        if (!sheet) return;
        std::string path = out;
        // Replaces every ".png": "out/a.png" becomes "out/a-sheet.png". The search goes on 10
        // characters later, past the inserted text, or it would find that text's own ".png"
        // without end.
        for (auto at = path.find(".png"); at != std::string::npos; at = path.find(".png", at + 10))
          path.replace(at, 4, "-sheet.png");
        auto texture = WidgetCapture::texture(*sheet);
        if (!texture) return;
        texture->save_to_png(path);
        std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), texture->get_width(), texture->get_height());
      },
      kCompareAidCaptureMs);
  if (!compareEnv("QUOVA_SCREENSHOT_COMPARE_DISMISS")) return;
  // Fires 200 ms after the capture, so the picture is taken with the dialog still up.
  Glib::signal_timeout().connect_once(
      [weak] {
        auto held = weak.lock();
        if (!held) return;
        if (auto* dialog = CompareOptionsDialog::shown()) dialog->cancelButton().activate();
        if (auto* alert = shownAlert()) alert->hide();
      },
      kCompareAidDismissMs);
}

}  // namespace quova::CompareDocuments
