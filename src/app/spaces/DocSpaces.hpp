#pragma once
// The spaces of a document window on the native side: naming a space just drawn ("Name This Space";
// Cancel takes it away again), renaming and removing spaces, copying the sheet's spaces to every other
// sheet after asking, the Properties pane's list of them, and the window's Create Spaces from Rooms
// sheet, which gets the engine's progress messages. The engine keeps the spaces; their records arrive
// through the links' "spaces" message.
//
// Main thread only. One per document window, made and released with it; its alerts, answers and
// panel actions hold the document weakly and do nothing once it is gone.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;
class LinkEditing;
class ListAlert;
class SpacesPanel;
class SpacesFromRoomsSheet;

class DocSpaces {
 public:
  DocSpaces(Doc& doc, const LinkEditing& links);
  ~DocSpaces();
  DocSpaces(const DocSpaces&) = delete;
  DocSpaces& operator=(const DocSpaces&) = delete;

  // The engine's "spaceAdded" ({"id", "name"}): asks for the new space's name, unless the window
  // already shows a sheet (the space keeps the engine's name).
  void spaceAdded(const Json& message);
  // Trims the name; a blank name changes nothing.
  void renameSpace(const std::string& id, const std::string& name);
  void removeSpace(const std::string& id);
  // Asks, then copies the current sheet's spaces to every other sheet.
  void copyToAllSheets();
  // Opens the Create Spaces from Rooms sheet and starts a search, unless the window shows a sheet.
  void createFromRooms();

  // Shows the current sheet's spaces in `holder` (the panel is made there the first time).
  void showPanel(Gtk::Box& holder, bool readOnly);
  const std::vector<Json>& spaces() const;

  // For tests and captures: the panel, the alert shown (naming, copy question), the rooms sheet.
  SpacesPanel* panel() { return panel_.get(); }
  ListAlert* alert() { return alert_.get(); }
  SpacesFromRoomsSheet* roomsSheet() { return rooms_.get(); }

 private:
  void showAlert(std::unique_ptr<ListAlert> alert, std::function<void(int response)> answered);
  void askName(const Json& message, int waited);

  Doc& doc_;
  const LinkEditing& links_;
  std::unique_ptr<SpacesPanel> panel_;
  std::unique_ptr<ListAlert> alert_;
  std::shared_ptr<SpacesFromRoomsSheet> rooms_;
  std::shared_ptr<SpacesFromRoomsSheet> roomsClosing_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Subscription progress_;
};

}  // namespace quova
