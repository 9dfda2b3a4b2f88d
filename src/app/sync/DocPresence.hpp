#pragma once
// A document window's collaborators: the engine's "presence" message, the status band's avatars (placed
// after the band's right-hand text), the Markups List's dots, going to a collaborator's sheet, the
// "Show Collaborators" setting ("showCollaborators" in the standard defaults, on when unset) and the
// history of a markup as the sync server recorded it. One per document window; main thread only.
#include <memory>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"
#include "core/sync/Presence.hpp"

namespace quova {

class Doc;
class ListAlert;
class PresenceAvatarsView;

class DocPresence {
 public:
  static constexpr const char* settingKey = "showCollaborators";

  explicit DocPresence(Doc& doc);
  ~DocPresence();
  DocPresence(const DocPresence&) = delete;
  DocPresence& operator=(const DocPresence&) = delete;

  // The setting, read at every use.
  static bool showCollaborators();
  static void setShowCollaborators(bool on);

  void handlePresence(const Json& message);
  // Pushes the collaborators (none while the setting is off) into the avatars and the Markups List.
  void updatePresence();
  void goToCollaborator(const Collaborator& who);
  // Tells the engine the setting and updates the display.
  void applyPresenceVisibility();
  // Shows the server's history of the first selected markup; nothing without a link or a selection.
  void showSyncHistory();

  const std::vector<Collaborator>& clients() const { return clients_; }
  PresenceAvatarsView& avatars() { return *avatars_; }
  ListAlert* shownHistory() const { return alert_.get(); }
  // The text of the history alert shown last.
  const std::string& historyText() const { return historyText_; }

 private:
  void showAlert(const std::string& title, const std::string& text);

  Doc& doc_;
  std::vector<Collaborator> clients_;
  PresenceAvatarsView* avatars_ = nullptr;
  std::unique_ptr<ListAlert> alert_;
  std::string historyText_;
  std::vector<Subscription> messages_;
};

}  // namespace quova
