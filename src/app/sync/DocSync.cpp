#include "app/sync/DocSync.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/shell/AppServices.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/sync/SyncQueueStore.hpp"
#include "core/sync/SyncSession.hpp"
#include "platform/sync/SyncStore.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {

// Connects with the options handed over as a named argument, so that the token is never part of a script.
constexpr const char* kDocSyncConnect = "await window.quova.sync.connect(options); return null";

}  // namespace

DocSync::DocSync(Doc& doc) : doc_(doc) {
  messages_.push_back(doc.messages().add({"syncStatus", "syncPersist", "syncVersion", "syncNotice", "projectTools"},
                                         [this](const Json& body, const std::string& type) { handleMessage(type, body); }));
  messages_.push_back(doc.messages().add({"devSync"}, [this](const Json& body, const std::string&) { devSync(body); }));
}

DocSync::~DocSync() = default;

void DocSync::autoConnect() {
  if (connectedThisFile_) return;
  connectedThisFile_ = true;
  const auto& file = doc_.url();
  if (!file) return;
  auto link = SyncStore::link(*file);
  if (!link) return;
  auto token = SyncStore::token(link->server);
  if (!token) return;
  link_ = link;
  connect(*link, *token);
}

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
    if (error) std::fprintf(stderr, "[sync] couldn't connect: %s\n", error->c_str());
  });
  doc_.updateStatus();
}

void DocSync::fileChanged() {
  connectedThisFile_ = false;
  if (!link_) return;
  doc_.call("window.quova.sync.disconnect()");
  link_.reset();
  status_.reset();
  doc_.updateStatus();
}

void DocSync::devSync(const Json& message) {
  if (!doc_.app().devMode() || !doc_.app().args().has("--sync-shell-test") || !doc_.url() || !message.is_object()) return;
  const fs::path file = *doc_.url();
  auto text = [&](const char* key, const char* otherwise) {
    auto it = message.find(key);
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
    auto link = SyncLinkFile::read(file);
    if (!link) {
      doc_.call("window.__devSyncOptions && window.__devSyncOptions(null)");
      return;
    }
    Json options = connectOptions(*link, "");
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(SyncQueueStore::folder(file), ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    options["queueFiles"] = names;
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
    // Updating the sheets from the project's newest issue is not part of this build: the new issue is told.
    std::fprintf(stderr, "%s\n", SyncSession::versionLine(body).c_str());
  } else if (type == "syncNotice") {
    auto notice = body.find("notice");
    showNotice(notice != body.end() ? *notice : Json());
  } else if (type == "projectTools") {
    takeProjectTools(body);
  }
}

void DocSync::persist(const Json& body) {
  if (!link_ || !doc_.url()) return;
  link_ = SyncSession::persisted(*link_, body);
  SyncStore::save(*link_, *doc_.url());
  if (auto inserts = body.find("inserts"); inserts != body.end() && inserts->is_object())
    SyncStore::applyInserts(*inserts, *link_, *doc_.url());
  doc_.updateStatus();
}

void DocSync::takeProjectTools(const Json& body) {
  const auto tools = SyncSession::projectTools(body);
  projectTools_ = tools.tools;
  if (tools.key) {
    Json kept = Settings::projectTools();
    if (!kept.is_object()) kept = Json::object();
    if (tools.entry) kept[*tools.key] = *tools.entry;
    else kept.erase(*tools.key);
    Settings::setProjectTools(kept);
  }
  if (doc_.app().devMode()) std::fprintf(stderr, "%s\n", SyncSession::projectToolsLine(tools).c_str());
  NotificationCenter::defaultCenter().post(Settings::didChange);
}

void DocSync::showNotice(const Json& value) {
  auto notice = SyncSession::notice(value);
  if (!notice) return;
  std::fprintf(stderr, "%s\n", SyncSession::noticeLine(*notice).c_str());
  if (doc_.app().devMode()) return;
  notices_.emplace_back(notice->title, notice->message);
  presentNotice();
}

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
