#pragma once
// A document window's sync with its project: the link (read beside the drawing when its first sheets
// arrive, connected when the keyring holds the server's token), the engine's sync messages ("syncStatus",
// "syncPersist", "syncVersion", "syncNotice", "projectTools") and what they change, the status band's
// sync text, and the notices shown one at a time. One per document window, made and released with it;
// main thread only. The token reaches the page only as a named argument of the connect script.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"
#include "core/sync/SyncLink.hpp"

namespace quova {

class Doc;
class DocPresence;
class ListAlert;

class DocSync {
 public:
  explicit DocSync(Doc& doc);
  ~DocSync();
  DocSync(const DocSync&) = delete;
  DocSync& operator=(const DocSync&) = delete;

  // Connects a linked drawing whose server has a token; once per loaded file.
  void autoConnect();
  // Connects with this link and token.
  void connect(const SyncLink& link, const std::string& token);
  // Another file is loaded into the window: the engine disconnects; the link file stays on disk.
  void fileChanged();
  // Sync ▸ Disconnect Document: the engine disconnects, and the link file and the offline sheets beside
  // the drawing go; the drawing is no longer part of the project.
  void disconnect();

  const std::optional<SyncLink>& link() const { return link_; }
  const std::optional<Json>& status() const { return status_; }
  // The tools shared in the drawing's project (from the last "projectTools" message of the project the
  // file is linked to); none unless linked, and none once the window's file changes until it connects.
  const Json& projectTools() const { return projectTools_; }
  std::vector<Json> projectToolList() const { return std::vector<Json>(projectTools_.begin(), projectTools_.end()); }
  // Who else has the drawing open, and a markup's history.
  DocPresence& presence() { return *presence_; }
  // The status band's sync text; none without a link.
  std::optional<std::string> statusText() const;
  // Whether sheet commands may change the drawing's sheets now.
  bool sheetsAllowed() const;

  // One of the five sync messages with its body.
  void handleMessage(const std::string& type, const Json& body);

  // Updates the drawing's sheets from the project's newest issue, after asking; nothing without a link
  // or a token for its server.
  void pullVersion();
  // Asks whether to upload sheets just slip-sheeted into the drawing, and uploads them when told to.
  void offerUpload();
  // The question or report shown now (new issue, update, upload), if any.
  ListAlert* shownPrompt() const { return prompt_.get(); }

  // The notice shown now, if any, and the ones waiting.
  ListAlert* shownNotice() const { return alert_.get(); }
  std::size_t waitingNotices() const { return notices_.size(); }

 private:
  // "devSync" of a developer run under "--sync-shell-test": writes ("link") or removes ("unlink") the
  // link, or hands the page's window.__devSyncOptions what connecting would pass, with an empty token
  // and the offline folder's file names, sorted ("options").
  void devSync(const Json& message);
  Json connectOptions(const SyncLink& link, const std::string& token) const;
  void persist(const Json& body);
  void takeProjectTools(const Json& body);
  // No project tools are shown; their observers are told when some were.
  void dropProjectTools();
  void showNotice(const Json& notice);
  void presentNotice();
  // Shows a question or report on the window; `answered` gets the answer's index (ListAlert::first + i).
  void prompt(const std::string& title, const std::string& text, std::vector<std::string> buttons,
              std::function<void(int)> answered);
  void slipped();

  Doc& doc_;
  std::optional<SyncLink> link_;
  std::optional<Json> status_;
  Json projectTools_ = Json::array();
  std::deque<std::pair<std::string, std::string>> notices_;
  std::unique_ptr<ListAlert> alert_;
  std::unique_ptr<ListAlert> prompt_;
  // Set while the sheets are replaced from the project: that slip-sheet makes no upload offer.
  bool slipFromSync_ = false;
  bool connectedThisFile_ = false;
  std::vector<Subscription> messages_;
  std::unique_ptr<DocPresence> presence_;
};

}  // namespace quova
