/*
 * Turns each "presence" message into a list of collaborators and passes it on to the avatars,
 * their summary and the Markups List's dots. The full list stays in clients_ even while the
 * setting hides it, so updatePresence can bring everyone back without a new message. The history
 * runs separately: the page is asked for it, and the answer ends in an alert. Callbacks that may
 * run later hold the Doc weakly and come back through doc->sync().presence().
 */
#include "app/sync/DocPresence.hpp"

#include <glib.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "app/sync/DocSync.hpp"
#include "app/sync/PresenceAvatarsView.hpp"
#include "core/foundation/Theme.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova {

namespace {

constexpr const char* kDocPresenceHistory = "return JSON.parse(await window.quova.sync.history(id))";

bool docPresenceLogs(Doc& doc) {
  return doc.app().args().has("--presence-log") || g_getenv("QUOVA_PRESENCE_LOG") != nullptr;
}

}  // namespace

DocPresence::DocPresence(Doc& doc) : doc_(doc) {
  // Managed: the container that takes the widget owns it, and avatars_ only points at it.
  avatars_ = Gtk::make_managed<PresenceAvatarsView>();
  avatars_->set_margin_start(4);
  // In the band's right-hand group, after its text.
  if (auto* band = dynamic_cast<Gtk::Box*>(doc.statusRight().get_parent()))
    band->insert_child_after(*avatars_, doc.statusRight());
  messages_.push_back(doc.messages().add({"presence"}, [this](const Json& body, const std::string&) { handlePresence(body); }));
}

DocPresence::~DocPresence() = default;

bool DocPresence::showCollaborators() {
  const auto& defaults = AppServices::process().defaults();
  if (!defaults.get) return true;
  // A stored value that is not a boolean, such as the string "false", also reads as on.
  const auto value = defaults.get(settingKey);
  return value && value->is_boolean() ? value->get<bool>() : true;
}

// Only stores the value; the page and the avatars follow when applyPresenceVisibility runs.
void DocPresence::setShowCollaborators(bool on) {
  const auto& defaults = AppServices::process().defaults();
  if (defaults.set) defaults.set(settingKey, Json(on));
}

void DocPresence::handlePresence(const Json& message) {
  clients_ = presenceClients(message, Theme::accent());
  if (docPresenceLogs(doc_)) std::fprintf(stderr, "%s\n", presenceLogLine(clients_).c_str());
  updatePresence();
}

void DocPresence::updatePresence() {
  const std::vector<Collaborator> visible = showCollaborators() ? clients_ : std::vector<Collaborator>{};
  avatars_->setCollaborators(visible);
  const auto& pages = doc_.pages();
  avatars_->setSummary(presenceSummary(visible, [&pages](int page) -> std::string {
    // A collaborator's page may not exist in this window: with 3 pages, both -1 and 3 give an
    // empty label.
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size()) return "";
    return json::str(pages[static_cast<std::size_t>(page)], "label").value_or("");
  }));
  std::weak_ptr<Doc> weak = doc_.shared_from_this();
  // A strong pointer here would let the document's own widget keep the document alive.
  avatars_->onSelect = [weak](const Collaborator& who) {
    if (auto doc = weak.lock()) doc->sync().presence().goToCollaborator(who);
  };
  doc_.list().setPresenceDots(presenceDots(visible));
}

void DocPresence::goToCollaborator(const Collaborator& who) {
  if (auto page = presenceTarget(who, static_cast<int>(doc_.pageIndex()), static_cast<int>(doc_.pageCount())))
    doc_.call("window.quova.goTo(" + std::to_string(*page) + ")");
}

void DocPresence::applyPresenceVisibility() {
  doc_.call(std::string("window.quova.setPresenceVisible(") + (showCollaborators() ? "true" : "false") + ")");
  updatePresence();
}

void DocPresence::showSyncHistory() {
  if (!doc_.sync().link() || doc_.selection().empty()) return;
  std::weak_ptr<Doc> weak = doc_.shared_from_this();
  // The id travels as a named argument, so it needs no quoting inside the script.
  doc_.pageAsync(kDocPresenceHistory, Json{{"id", doc_.selection().front()}},
                 [weak](std::optional<Json> value, std::optional<std::string> error) {
                   auto doc = weak.lock();
                   if (!doc) return;
                   auto& presence = doc->sync().presence();
                   if (error) {
                     presence.showAlert("Couldn't load history", *error);
                     return;
                   }
                   // An answer without a value is formatted as null JSON, so an alert still
                   // appears.
                   const std::string text = syncHistoryText(value.value_or(Json()), [](double millis) {
                     return unicode::dateText(millis, unicode::DateStyle::mediumDate);
                   });
                   presence.showAlert("History of this markup", text);
                 });
}

void DocPresence::showAlert(const std::string& title, const std::string& text) {
  historyText_ = text;
  alert_ = std::make_unique<ListAlert>(&doc_.window(), title, text, nullptr, std::vector<std::string>{"OK"}, std::nullopt);
  std::weak_ptr<Doc> weak = doc_.shared_from_this();
  alert_->onEnd = [weak](int) {
    auto doc = weak.lock();
    if (!doc) return;
    // This handler belongs to the alert that is ending, so destroying the alert here would destroy
    // the running lambda. The idle callback holds the last reference and drops it on a later turn,
    // while shownHistory() is already null.
    std::shared_ptr<ListAlert> ended(doc->sync().presence().alert_.release());
    Glib::signal_idle().connect_once([ended] {});
  };
  alert_->begin();
}

}  // namespace quova
