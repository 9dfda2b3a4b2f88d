#include "app/doctools/DocToolsFrame.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/Subscription.hpp"

namespace quova::DocTools {

namespace {

constexpr unsigned kDocToolsReadyRetryMs = 100;
constexpr unsigned kDocToolsOpenedRetryMs = 150;
// What the engine answers true to once it has a document with sheets open.
constexpr const char* kDocToolsOpenedScript = "return !!(window.quova.state && window.quova.state.pageCount);";

// What the frame keeps of a window it serves: its route of "docToolsProgress" and the panel of the
// operation running on it.
struct DocToolsServed {
  std::weak_ptr<Doc> doc;
  Subscription route;
  std::shared_ptr<DocToolsProgress> panel;
};

std::map<const Doc*, DocToolsServed>& docToolsServed() {
  static std::map<const Doc*, DocToolsServed> windows;
  return windows;
}

// Made with a window's route and dropped with its router, as the document goes: the panel of an
// operation still running on it ends then, since the engine's answer may never come.
struct DocToolsWindowGone {
  explicit DocToolsWindowGone(const Doc* window) : key(window) {}
  DocToolsWindowGone(const DocToolsWindowGone&) = delete;
  DocToolsWindowGone& operator=(const DocToolsWindowGone&) = delete;
  ~DocToolsWindowGone() {
    auto it = docToolsServed().find(key);
    if (it == docToolsServed().end() || !it->second.doc.expired()) return;
    auto panel = std::move(it->second.panel);
    docToolsServed().erase(it);
    if (panel) panel->close();
  }
  const Doc* key;
};

// The document's entry, made (with its route) the first time; entries of windows that have gone are
// dropped on the way.
DocToolsServed& serveWindow(Doc& doc) {
  auto& all = docToolsServed();
  std::erase_if(all, [](const auto& entry) { return entry.second.doc.expired(); });
  auto it = all.find(&doc);
  if (it != all.end()) return it->second;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  auto gone = std::make_shared<DocToolsWindowGone>(&doc);
  DocToolsServed entry{weak, doc.messages().add({"docToolsProgress"}, [weak, gone](const Json& body, const std::string&) {
                 if (auto held = weak.lock()) progress(*held, body);
               }),
               nullptr};
  return all.emplace(&doc, std::move(entry)).first->second;
}

// The alerts on screen; each is let go once answered.
std::set<std::shared_ptr<Gtk::MessageDialog>>& docToolsAlerts() {
  static std::set<std::shared_ptr<Gtk::MessageDialog>> shown;
  return shown;
}

void retryAfter(unsigned milliseconds, std::weak_ptr<Doc> weak, std::function<void(Doc&)> work) {
  Glib::signal_timeout().connect_once(
      [weak = std::move(weak), work = std::move(work)] {
        if (auto doc = weak.lock()) work(*doc);
      },
      milliseconds);
}

}  // namespace

std::shared_ptr<DocToolsProgress> start(Doc& doc, const std::string& title, const std::string& cancel) {
  auto panel = std::make_shared<DocToolsProgress>(doc, title, cancel);
  serveWindow(doc).panel = panel;
  return panel;
}

void finish(const std::shared_ptr<Doc>& doc, DocToolsProgress& panel) {
  if (doc) {
    auto it = docToolsServed().find(doc.get());
    if (it != docToolsServed().end() && it->second.panel.get() == &panel) it->second.panel.reset();
  }
  panel.close();
}

std::shared_ptr<DocToolsProgress> running(Doc& doc) {
  auto it = docToolsServed().find(&doc);
  if (it == docToolsServed().end() || it->second.doc.expired()) return nullptr;
  return it->second.panel;
}

void withProgress(Doc& doc, const std::string& title, const std::string& cancel, const std::string& body, const Json& args,
                  Done done) {
  auto panel = start(doc, title, cancel);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(body, args, [weak, panel, done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) {
    finish(weak.lock(), *panel);
    if (done) done(std::move(value), std::move(error));
  });
}

void progress(Doc& doc, const Json& message) {
  if (auto panel = running(doc)) panel->update(message);
  if (auto line = reportLine(doc.app().args(), message)) std::fprintf(stderr, "%s\n", line->c_str());
}

std::string docURL(Doc& doc, const std::filesystem::path& file) {
  return DocumentSchemeHandler::url(doc.schemes().registerFile(file));
}

void alert(Doc& doc, const std::string& title, const std::string& message) {
  if (devFlag(doc.app().args())) {
    std::fprintf(stderr, "[doctools] %s: %s\n", title.c_str(), message.c_str());
    return;
  }
  // Over a sheet the window already shows, the alert stands on its own, modal for the application.
  const bool overSheet = Sheet::isShowingSheet(doc.window());
  auto dialog = std::make_shared<Gtk::MessageDialog>(title, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
  if (!overSheet) dialog->set_transient_for(doc.window());
  dialog->set_secondary_text(message);
  Gtk::MessageDialog* raw = dialog.get();
  dialog->signal_response().connect([raw](int) {
    raw->hide();
    auto& shown = docToolsAlerts();
    auto it = std::find_if(shown.begin(), shown.end(), [raw](const auto& d) { return d.get() == raw; });
    if (it == shown.end()) return;
    // Released on a later turn: the dialog's own signal is still running.
    auto keep = *it;
    shown.erase(it);
    Glib::signal_idle().connect_once([keep] {});
  });
  docToolsAlerts().insert(dialog);
  dialog->present();
}

void whenReady(Doc& doc, std::function<void()> then) {
  serveWindow(doc);
  if (doc.isReady()) {
    then();
    return;
  }
  retryAfter(kDocToolsReadyRetryMs, doc.weak_from_this(), [then = std::move(then)](Doc& held) { whenReady(held, then); });
}

void whenOpened(Doc& doc, std::function<void()> then) {
  serveWindow(doc);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  if (!doc.isReady()) {
    retryAfter(kDocToolsReadyRetryMs, weak, [then = std::move(then)](Doc& held) { whenOpened(held, then); });
    return;
  }
  doc.pageAsync(kDocToolsOpenedScript, Json::object(),
                [weak, then = std::move(then)](std::optional<Json> value, std::optional<std::string> error) {
                  const bool open = !error && value &&
                                    ((value->is_boolean() && value->get<bool>()) ||
                                     (value->is_number() && value->get<double>() != 0));
                  if (!open) {
                    retryAfter(kDocToolsOpenedRetryMs, weak, [then](Doc& held) { whenOpened(held, then); });
                  } else if (weak.lock()) {
                    then();
                  }
                });
}

}  // namespace quova::DocTools
