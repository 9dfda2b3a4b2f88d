/*
 * Runs the join and connect dialogs as chains of callbacks: a step shows an alert or runs a script
 * in the document's page, and the answer starts the next step. One process-wide state holds the
 * alert on show with its form, so a new alert takes the place of the one before. showConnect turns
 * to showJoin when it has no token and then starts over; with a token it lists the projects, lets
 * one be chosen, saves the link and connects. A failed script ends the chain in an alert.
 */
#include "app/sync/SyncSheets.hpp"

#include <cstdio>
#include <memory>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/sync/DocSync.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/ProductName.hpp"
#include "core/sync/SyncConnect.hpp"
#include "core/sync/SyncJoin.hpp"
#include "core/sync/SyncServer.hpp"
#include "platform/sync/SyncStore.hpp"

namespace quova::SyncSheets {

namespace {

// Shared by all windows. The pointers in `join` and `connect` are borrowed from the widgets of
// `form` and must not be used once the dialog has ended.
struct SyncSheetsState {
  std::unique_ptr<ListAlert> alert;
  std::shared_ptr<FormGrid> form;
  JoinForm join;
  ConnectForm connect;
};

SyncSheetsState& syncSheetsState() {
  static SyncSheetsState state;
  return state;
}

// Shows an alert on the document's window; `done` runs with the answer once it has ended. The ended
// alert is released on a later turn, so that `done` may show the next one.
void syncSheetsAlert(Doc& doc, const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                     std::function<void(int)> done, Gtk::Widget* accessory = nullptr) {
  auto& state = syncSheetsState();
  // The last of several buttons is singled out by its index: {"Join", "Cancel"} passes 1 and a
  // lone "OK" passes none, so callers put Cancel last.
  state.alert = std::make_unique<ListAlert>(&doc.window(), title, text, accessory, buttons,
                                            buttons.size() > 1 ? std::optional<std::size_t>(buttons.size() - 1)
                                                               : std::nullopt);
  ListAlert* shownNow = state.alert.get();
  // The pointer is compared because another alert may have taken the slot meanwhile, and its form
  // must then stay. The state is cleared before `done` runs, since `done` may fill it anew.
  state.alert->onEnd = [shownNow, done = std::move(done)](int response) {
    auto& s = syncSheetsState();
    std::shared_ptr<ListAlert> ended;
    if (s.alert.get() == shownNow) {
      ended.reset(s.alert.release());
      s.form.reset();
      s.join = {};
      s.connect = {};
    }
    // This closure belongs to the alert that is ending, so destroying the alert here would destroy
    // the running code with it. The idle handler holds the last reference until then.
    Glib::signal_idle().connect_once([ended] {});
    if (done) done(response);
  };
  state.alert->begin();
}

void syncSheetsFail(Doc& doc, std::string_view title, const std::string& detail) {
  syncSheetsAlert(doc, std::string(title), detail, {"OK"}, nullptr);
}

Gtk::Entry* syncSheetsEntry(const std::string& text, const std::string& placeholder) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_text(text);
  if (!placeholder.empty()) entry->set_placeholder_text(placeholder);
  entry->set_activates_default(true);
  return entry;
}

void syncSheetsJoin(const std::shared_ptr<Doc>& doc, const SyncJoin::Fields& fields,
                    std::function<void(const std::string&)> then) {
  // The fields are checked before any network work. The dialog has already ended by now, so a beep
  // ends the flow with no alert.
  const SyncJoin::Start start = SyncJoin::start(fields);
  if (start.kind == SyncJoin::Start::Kind::beep) {
    gtk_widget_error_bell(GTK_WIDGET(doc->window().gobj()));
    return;
  }
  if (start.kind == SyncJoin::Start::Kind::refuse) {
    syncSheetsFail(*doc, SyncJoin::failedTitle, start.reason);
    return;
  }
  const std::string server = start.server;
  const auto existing = SyncStore::token(server);
  // The closure holds the document strongly, which keeps it alive until the page answers.
  doc->pageAsync(SyncJoin::script(ProductName::display), SyncJoin::arguments(fields, server, existing),
                 [doc, server, hadToken = existing.has_value(), then = std::move(then)](
                     std::optional<Json> value, std::optional<std::string> error) {
                   const auto out = SyncJoin::outcome(value, error, hadToken, server);
                   if (!out.joined) {
                     syncSheetsFail(*doc, out.title, out.detail);
                     return;
                   }
                   // The token is stored before the server is remembered: when the store fails,
                   // this join does not add the server to the list. An answer without a token
                   // skips the store and still counts as joined.
                   if (out.token)
                     if (auto kept = SyncStore::setToken(*out.token, server); !kept) {
                       syncSheetsFail(*doc, SyncJoin::failedTitle, kept.error());
                       return;
                     }
                   SyncStore::remember(server);
                   syncSheetsAlert(*doc, out.title, out.detail, {"OK"}, [server, then](int) {
                     if (then) then(server);
                   });
                 });
}

void syncSheetsEnsure(const std::shared_ptr<Doc>& doc, const SyncLink& link, const std::string& token) {
  // The document connects only after the script has succeeded. A missing value is read as an empty
  // Json for the printed line, not as a failure.
  doc->pageAsync(std::string(SyncConnect::ensureScript), SyncConnect::ensureArguments(link, token),
                 [doc, link, token](std::optional<Json> value, std::optional<std::string> error) {
                   if (error) {
                     syncSheetsFail(*doc, SyncConnect::failedTitle, *error);
                     return;
                   }
                   doc->sync().connect(link, token);
                   std::fprintf(stderr, "%s\n", SyncConnect::connectedLine(value.value_or(Json())).c_str());
                 });
}

void syncSheetsChoose(const std::shared_ptr<Doc>& doc, const std::string& server, const std::string& token,
                      const std::vector<SyncConnect::Project>& projects) {
  // Needs a document with a URL, as the optional is read unchecked. The copy fixes which file the
  // link is saved for, even if the document's URL changes while the dialog is up.
  const std::filesystem::path file = *doc->url();
  auto& state = syncSheetsState();
  auto form = std::make_shared<FormGrid>(FormStyle::sheet());
  std::vector<PopUpChoice::Item> items;
  // The items keep the order of `projects`, so the selected index fits both lists.
  for (const auto& p : projects) items.push_back({.title = p.title, .value = p.id});
  auto* project = Gtk::make_managed<PopUpChoice>(items, 0);
  auto* path = syncSheetsEntry(file.filename().string(), "");
  form->row("Project:", *project, FormWidth::wide());
  form->row("Path:", *path, FormWidth::wide());
  std::weak_ptr<Doc> weak = doc;
  syncSheetsAlert(
      *doc, SyncConnect::title(file.filename().string()), std::string(SyncConnect::detail), {"Connect", "Cancel"},
      [weak, file, server, token, projects, project, path, form](int response) {
        auto doc = weak.lock();
        const auto chosen = project->selectedIndex();
        // With 3 projects the indexes 0 to 2 pass; any other button, no selection or a closed
        // document drops the choice.
        if (!doc || response != ListAlert::first || !chosen || *chosen >= projects.size()) return;
        const SyncLink link = SyncConnect::link(projects[*chosen], server, path->get_text().raw());
        // Written before the server is asked, so an error in the next step does not take the link
        // back.
        SyncStore::save(link, file);
        syncSheetsEnsure(doc, link, token);
      },
      &form->sized());
  // The answer's closure holds the form as well, because the state lets go of it before the answer
  // is handled.
  state.form = form;
  state.connect = {project, path};
}

}  // namespace

ListAlert* shown() { return syncSheetsState().alert.get(); }
// A copy of the pointers, null once the dialog has ended; ask again for each dialog.
JoinForm joinForm() { return syncSheetsState().join; }
ConnectForm connectForm() { return syncSheetsState().connect; }

void showJoin(Doc& doc, std::function<void(const std::string& server)> then) {
  auto& state = syncSheetsState();
  auto form = std::make_shared<FormGrid>(FormStyle::sheet());
  const auto servers = SyncStore::servers();
  JoinForm fields{syncSheetsEntry(servers.empty() ? "" : servers.front(), "https://sync.yourfirm.com:8787"),
                  syncSheetsEntry("", "7KQ2-M9XD-4RTP"), syncSheetsEntry(Settings::authorName(), ""),
                  syncSheetsEntry("", "you@yourfirm.com")};
  form->row("Server:", *fields.server, FormWidth::wide());
  form->row("Invite code:", *fields.code, FormWidth::shortWidth());
  form->row("Your name:", *fields.name, FormWidth::wide());
  form->row("Email:", *fields.email, FormWidth::wide());
  std::weak_ptr<Doc> weak = doc.shared_from_this();
  syncSheetsAlert(
      doc, "Join a Sync Server", SyncServer::joinPrompt(), {"Join", "Cancel"},
      [weak, fields, form, then = std::move(then)](int response) {
        auto doc = weak.lock();
        if (!doc || response != ListAlert::first) return;
        syncSheetsJoin(doc,
                       {.server = fields.server->get_text().raw(), .code = fields.code->get_text().raw(),
                        .name = fields.name->get_text().raw(), .email = fields.email->get_text().raw()},
                       then);
      },
      &form->sized());
  state.form = form;
  state.join = fields;
  // The cursor goes to the first field that still needs typing: the server when none is known,
  // else the invite code.
  Gtk::Entry* first = servers.empty() ? fields.server : fields.code;
  Glib::signal_idle().connect_once([first] { first->grab_focus(); });
}

void showConnect(Doc& doc) {
  // Without a URL there is no file to link, so nothing is shown.
  if (!doc.url()) return;
  const auto servers = SyncStore::servers();
  const auto token = servers.empty() ? std::nullopt : SyncStore::token(servers.front());
  std::weak_ptr<Doc> weak = doc.shared_from_this();
  if (!token) {
    // Starting over reads the server list and the token afresh. The weak reference lets the
    // document close while the dialog is up.
    showJoin(doc, [weak](const std::string&) {
      if (auto again = weak.lock()) showConnect(*again);
    });
    return;
  }
  const std::string server = servers.front();
  // Asked before the token is given to the page: a server with a reason against it gets an alert
  // and no request.
  if (auto reason = SyncJoin::unencryptedReason(server)) {
    syncSheetsFail(doc, SyncConnect::listFailedTitle, *reason);
    return;
  }
  doc.pageAsync(std::string(SyncConnect::listScript), SyncConnect::listArguments(server, *token),
                [weak, server, token = *token](std::optional<Json> value, std::optional<std::string> error) {
                  auto doc = weak.lock();
                  if (!doc) return;
                  if (error) {
                    syncSheetsFail(*doc, SyncConnect::listFailedTitle, *error);
                    return;
                  }
                  const auto projects = SyncConnect::projects(value.value_or(Json()));
                  // The chooser preselects index 0, so it needs at least one project.
                  if (projects.empty()) {
                    syncSheetsFail(*doc, SyncConnect::noProjectsTitle, SyncConnect::noProjectsDetail(server));
                    return;
                  }
                  // The URL may have changed while the list was on its way, and syncSheetsChoose
                  // reads it unchecked.
                  if (doc->url()) syncSheetsChoose(doc, server, token, projects);
                });
}

}  // namespace quova::SyncSheets
