/*
 * Keeps the window's project link and the page's sync engine in step with the loaded file, and
 * turns the engine's messages into stored state, status text and alerts. autoConnect finds the
 * link and token and hands them to connect; fileChanged and disconnect undo that. link_ decides
 * whether messages are stored, tools shown and uploads offered. Updating and uploading are chains
 * of questions and asynchronous page calls, where each step locks the Doc again because the window
 * may have closed meanwhile. slipFromSync_ connects an update from the project with the
 * "slipSheet" message that follows it.
 */
#include "app/sync/DocSync.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/shell/AppServices.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/sync/DocPresence.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/sync/SyncQueueStore.hpp"
#include "core/sync/SyncSession.hpp"
#include "platform/sync/SyncStore.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {

// Connects with the options handed over as a named argument, so that the token is never part of a script.
constexpr const char* kDocSyncConnect = "await window.quova.sync.connect(options); return null";
// The page answers with JSON text; parsing it there hands the callback a structured value.
constexpr const char* kDocSyncPull = "return JSON.parse(await window.quova.sync.pullVersion(server, token, project, path))";
constexpr const char* kDocSyncUpload = "return await window.quova.sync.upload(server, token, project, path)";

// The keys are the variable names that the pull and upload scripts use, so a key and its use in
// the scripts must change together.
Json docSyncArguments(const SyncLink& link, const std::string& token) {
  return Json{{"server", link.server}, {"token", token}, {"project", link.project}, {"path", link.path}};
}

}  // namespace

DocSync::DocSync(Doc& doc) : doc_(doc) {
  messages_.push_back(doc.messages().add({"syncStatus", "syncPersist", "syncVersion", "syncNotice", "projectTools"},
                                         [this](const Json& body, const std::string& type) { handleMessage(type, body); }));
  messages_.push_back(doc.messages().add({"devSync"}, [this](const Json& body, const std::string&) { devSync(body); }));
  messages_.push_back(doc.messages().add({"slipSheet"}, [this](const Json&, const std::string&) { slipped(); }));
  presence_ = std::make_unique<DocPresence>(doc);
}

DocSync::~DocSync() = default;

void DocSync::autoConnect() {
  if (connectedThisFile_) return;
  // Set before the checks below, so a file without a link or token is not looked up again until
  // fileChanged clears the flag.
  connectedThisFile_ = true;
  const auto& file = doc_.url();
  if (!file) return;
  auto link = SyncStore::link(*file);
  if (!link) return;
  auto token = SyncStore::token(link->server);
  if (!token) return;
  // Reached only with a token: a linked drawing without one leaves link_ empty, and the window
  // treats it as unlinked.
  link_ = link;
  connect(*link, *token);
}

// Adds to the link and token what is already kept on this machine: the inserts stored for the
// drawing and the tools last kept for this server and project. tools stays empty when the settings
// hold no entry under that key.
Json DocSync::connectOptions(const SyncLink& link, const std::string& token) const {
  std::map<std::string, std::string> inserts;
  if (doc_.url()) inserts = SyncStore::loadInserts(*doc_.url(), link);
  std::optional<Json> tools;
  const Json kept = Settings::projectTools();
  if (kept.is_object())
    if (auto it = kept.find(Settings::projectToolsKey(link.server, link.project)); it != kept.end()) tools = *it;
  return SyncSession::connectOptions(link, token, SyncStore::clientID(), inserts, tools);
}

void DocSync::connect(const SyncLink& link, const std::string& token) {
  link_ = link;
  const Json options = connectOptions(link, token);
  doc_.pageAsync(kDocSyncConnect, Json{{"options", options}}, [](std::optional<Json>, std::optional<std::string> error) {
    // A failure is only logged; link_ stays set, so the drawing still counts as linked.
    if (error) std::fprintf(stderr, "[sync] couldn't connect: %s\n", error->c_str());
  });
  doc_.updateStatus();
}

void DocSync::fileChanged() {
  // Cleared even when nothing is linked, so that autoConnect looks at the new file.
  connectedThisFile_ = false;
  // The project's tools go with the link: the next file shows its own project's, once it connects.
  dropProjectTools();
  if (!link_) return;
  doc_.call("window.quova.sync.disconnect()");
  link_.reset();
  status_.reset();
  doc_.updateStatus();
}

// connectedThisFile_ stays set, so autoConnect does nothing more until another file is loaded.
void DocSync::disconnect() {
  doc_.call("window.quova.sync.disconnect()");
  link_.reset();
  if (const auto& file = doc_.url()) SyncStore::unlink(*file);
  status_.reset();
  dropProjectTools();
  doc_.updateStatus();
}

void DocSync::dropProjectTools() {
  if (projectTools_.empty()) return;
  projectTools_ = Json::array();
  // The Tool Chest menus and the palette read the tools again.
  NotificationCenter::defaultCenter().post(Settings::didChange);
}

void DocSync::devSync(const Json& message) {
  if (!doc_.app().devMode() || !doc_.app().args().has("--sync-shell-test") || !doc_.url() || !message.is_object()) return;
  const fs::path file = *doc_.url();
  auto text = [&](const char* key, const char* otherwise) {
    auto it = message.find(key);
    // A missing key and a value that is not a string both give the fallback.
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string(otherwise);
  };
  const std::string phase = text("phase", "");
  if (phase == "link") {
    SyncLink link;
    link.server = text("server", "");
    link.project = text("project", "");
    link.projectName = text("projectName", "Test");
    link.path = text("path", "");
    link_ = link;
    SyncStore::save(link, file);
  } else if (phase == "options") {
    // Reads the link from disk rather than link_, so the answer reflects what was really written
    // beside the drawing.
    auto link = SyncLinkFile::read(file);
    if (!link) {
      doc_.call("window.__devSyncOptions && window.__devSyncOptions(null)");
      return;
    }
    Json options = connectOptions(*link, "");
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that is missing or unreadable ends the loop instead of
    // throwing, and the list stays as far as it got.
    for (fs::directory_iterator it(SyncQueueStore::folder(file), ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the answer repeatable.
    std::sort(names.begin(), names.end());
    options["queueFiles"] = names;
    // File names can hold bytes that are not UTF-8. The replace handler substitutes them, where
    // the default one would throw.
    doc_.call("window.__devSyncOptions && window.__devSyncOptions(" +
              options.dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
  } else if (phase == "unlink") {
    link_.reset();
    SyncStore::unlink(file);
  }
}

std::optional<std::string> DocSync::statusText() const { return SyncSession::statusText(link_, status_); }

bool DocSync::sheetsAllowed() const { return SyncSession::sheetsAllowed(link_.has_value(), status_); }

void DocSync::handleMessage(const std::string& type, const Json& body) {
  if (type == "syncStatus") {
    status_ = body;
    doc_.updateStatus();
  } else if (type == "syncPersist") {
    persist(body);
  } else if (type == "syncVersion") {
    // In developer mode the message ends as a log line and no question is shown.
    if (doc_.app().devMode()) {
      std::fprintf(stderr, "%s\n", SyncSession::versionLine(body).c_str());
      return;
    }
    // Capturing this is enough here: prompt locks the Doc before it calls the answer, and the Doc
    // owns this object.
    prompt("A new issue of this sheet was uploaded", SyncSession::versionDetail(body, link_), {"Update Sheets", "Later"},
           [this](int answer) {
             if (answer == ListAlert::first) pullVersion();
           });
  } else if (type == "syncNotice") {
    auto notice = body.find("notice");
    showNotice(notice != body.end() ? *notice : Json());
  } else if (type == "projectTools") {
    takeProjectTools(body);
  }
}

void DocSync::prompt(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                     std::function<void(int)> answered) {
  std::weak_ptr<Doc> weak = doc_.shared_from_this();
  // With several buttons the last one is the cancel button: {"Upload", "Not Now"} gives index 1,
  // while a lone {"OK"} gives none.
  const std::optional<std::size_t> cancel = buttons.size() > 1 ? std::optional<std::size_t>(buttons.size() - 1) : std::nullopt;
  prompt_ = std::make_unique<ListAlert>(&doc_.window(), title, text, nullptr, std::move(buttons), cancel);
  prompt_->onEnd = [weak, answered = std::move(answered)](int answer) {
    auto doc = weak.lock();
    if (!doc) return;
    // The ended alert is released on a later turn; the answer may show the next one.
    std::shared_ptr<ListAlert> ended(doc->sync().prompt_.release());
    // The answered callback is stored in the ended alert's handler, so this reference also keeps
    // it alive while it runs below.
    Glib::signal_idle().connect_once([ended] {});
    if (answered) answered(answer);
  };
  prompt_->begin();
}

void DocSync::pullVersion() {
  if (!link_) return;
  auto token = SyncStore::token(link_->server);
  if (!token) return;
  // A copy, because link_ may be reset or replaced before the page answers; the result is then
  // still judged against the link it was requested for.
  const SyncLink link = *link_;
  std::weak_ptr<Doc> weak = doc_.shared_from_this();
  doc_.pageAsync(kDocSyncPull, docSyncArguments(link, *token), [weak, link](std::optional<Json> result, std::optional<std::string> error) {
    auto doc = weak.lock();
    if (!doc) return;
    auto& sync = doc->sync();
    if (error) {
      sync.prompt("Couldn't download the project's sheet", *error, {"OK"}, nullptr);
      return;
    }
    auto question = SyncSession::pullQuestion(result.value_or(Json()), link);
    // Without matches there is nothing to replace, so the text is shown as a report with a single
    // button.
    if (question.matches.empty()) {
      sync.prompt(question.title, question.text, {"OK"}, nullptr);
      return;
    }
    // The matches are captured with the question, so the sheets replaced are exactly those the
    // user agreed to.
    sync.prompt(question.title, question.text, {"Update Sheets", "Cancel"}, [weak, matches = question.matches](int answer) {
      auto held = weak.lock();
      if (!held || answer != ListAlert::first) return;
      // Must be set before the call: the resulting "slipSheet" message reaches slipped(), which
      // would otherwise offer to upload the sheets that just came from the project.
      held->sync().slipFromSync_ = true;
      // The save waits for slipSheet to finish, so the written file contains the new sheets.
      held->call("window.quova.slipSheet(" + matches.dump(-1, ' ', false, Json::error_handler_t::replace) +
                 ").then(() => window.quova.save())");
    });
  });
}

void DocSync::slipped() {
  // No offer is made during a batch run or for sheets pulled from the project. The flag is cleared
  // below in either case, so it holds back one message and the next slip-sheet by hand is offered
  // again.
  if (link_ && !doc_.set().batchRunning() && !slipFromSync_) offerUpload();
  slipFromSync_ = false;
}

void DocSync::offerUpload() {
  if (!link_) return;
  auto token = SyncStore::token(link_->server);
  if (!token) return;
  const SyncLink link = *link_;
  std::weak_ptr<Doc> weak = doc_.shared_from_this();
  // Link and token are copied into the answer, so the upload goes to the project named in the
  // question even if the window's link changes while it is open.
  prompt(SyncSession::uploadOfferTitle(link), "Everyone in the project will be offered the new issue; their markups stay in place.",
         {"Upload", "Not Now"}, [weak, link, token = *token](int answer) {
           auto doc = weak.lock();
           if (!doc || answer != ListAlert::first) return;
           doc->pageAsync(kDocSyncUpload, docSyncArguments(link, token), [weak](std::optional<Json>, std::optional<std::string> error) {
             auto held = weak.lock();
             // Success shows nothing; only an error brings up a second alert.
             if (held && error) held->sync().prompt("Upload failed", *error, {"OK"}, nullptr);
           });
         });
}

void DocSync::persist(const Json& body) {
  // A message that arrives after disconnect is dropped, so it cannot write the removed link file
  // again.
  if (!link_ || !doc_.url()) return;
  // The new link replaces the old one first, because saving it and applying the inserts both use
  // the updated value.
  link_ = SyncSession::persisted(*link_, body);
  SyncStore::save(*link_, *doc_.url());
  if (auto inserts = body.find("inserts"); inserts != body.end() && inserts->is_object())
    SyncStore::applyInserts(*inserts, *link_, *doc_.url());
  doc_.updateStatus();
}

void DocSync::takeProjectTools(const Json& body) {
  const auto tools = SyncSession::projectTools(body);
  // Shown only for the project the window's file is linked to: a message of a project it has left (one
  // that arrives after the file changed) is kept for offline use, never shown.
  const bool ours = link_ && (!tools.key || *tools.key == Settings::projectToolsKey(link_->server, link_->project));
  // Tools without a key are shown when the file is linked, but are not stored below, as there is
  // no key to keep them under.
  projectTools_ = ours ? tools.tools : Json::array();
  if (tools.key) {
    Json kept = Settings::projectTools();
    if (!kept.is_object()) kept = Json::object();
    // Only this project's entry changes; a message without an entry removes it, and those of other
    // projects stay.
    if (tools.entry) kept[*tools.key] = *tools.entry;
    else kept.erase(*tools.key);
    Settings::setProjectTools(kept);
  }
  if (doc_.app().devMode()) std::fprintf(stderr, "%s\n", SyncSession::projectToolsLine(tools).c_str());
  // Posted last, so observers that read at once find both projectTools_ and the settings updated.
  NotificationCenter::defaultCenter().post(Settings::didChange);
}

void DocSync::showNotice(const Json& value) {
  auto notice = SyncSession::notice(value);
  if (!notice) return;
  // Logged in every mode; developer mode stops after this, before the notice is queued.
  std::fprintf(stderr, "%s\n", SyncSession::noticeLine(*notice).c_str());
  if (doc_.app().devMode()) return;
  notices_.emplace_back(notice->title, notice->message);
  presentNotice();
}

// Shows the oldest waiting notice, and its end calls this again until the queue is empty. Several
// retry timers may be pending when notices arrive behind another sheet; those that find the queue
// empty simply stop.
void DocSync::presentNotice() {
  if (notices_.empty()) return;
  std::weak_ptr<Doc> weak = doc_.shared_from_this();
  if (doc_.showsSheet()) {
    // Another sheet is up: try again in a second.
    Glib::signal_timeout().connect_once([weak] {
      if (auto doc = weak.lock()) doc->sync().presentNotice();
    }, 1000);
    return;
  }
  // The pair is copied out, so title and message stay valid after pop_front.
  auto [title, message] = notices_.front();
  notices_.pop_front();
  alert_ = std::make_unique<ListAlert>(&doc_.window(), title, message, nullptr, std::vector<std::string>{"OK"},
                                       std::nullopt);
  alert_->onEnd = [weak](int) {
    auto doc = weak.lock();
    if (!doc) return;
    // The ended alert is released on a later turn, then the next notice follows.
    std::shared_ptr<ListAlert> ended(doc->sync().alert_.release());
    Glib::signal_idle().connect_once([weak, ended] {
      if (auto again = weak.lock()) again->sync().presentNotice();
    });
  };
  alert_->begin();
}

}  // namespace quova
