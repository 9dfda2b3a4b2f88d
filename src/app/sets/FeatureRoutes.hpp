#pragma once
// Where the engine's feature messages and the set commands reach the subsystems that own them. Each
// subsystem fills its entries when it starts; an empty entry does nothing. The system services (the
// beep and the default browser or mail program) are filled with the real ones.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sets/SetListing.hpp"

namespace quova {

class Doc;

struct FeatureRoutes {
  using Body = std::function<void(Doc&, const Json& body)>;
  using Typed = std::function<void(Doc&, const std::string& type, const Json& body)>;
  using Plain = std::function<void(Doc&)>;

  static FeatureRoutes& shared();

  // Properties inspector and markup commands.
  Body sequenceGap;      // Doc.sequenceGap: "sequenceGap"
  Body editText;         // EditText.message: "editText"
  Body spacesFromRoomsProgress;
  Typed linkMessage;     // Doc.handleLinkMessage: "links" ... "spaceAdded"
  // Page tools.
  Body cropDrawn;
  Plain cropCancelled;
  Body devSheetCommand;
  // Forms.
  Typed formMessage;     // Doc.handleFormMessage: "form", "formField", "formAlert"
  // Sync and presence.
  Body devSync;
  Typed syncMessage;     // Doc.handleSyncMessage: "syncStatus" ... "projectTools"
  Body presence;
  std::function<bool(Doc&)> syncLinked;  // the document is linked to a sync project
  Plain syncOfferUpload;
  // Compare and overlay.
  Body compareProgress;
  Body overlayProgress;
  std::function<void(Doc&, const std::string& argument)> runCompareDevCheck;  // "--compare"
  // Sheet index and revisions.
  Plain runRevisionDevCheck;  // "--revcloud"
  // Search and text recognition.
  Body searchResults;
  Body searchProgress;
  Typed visualSearchProgress;  // "visualSearchPicked", "visualSearchProgress"
  Body searchIndex;
  Body ocrWanted;
  Body ocrEdited;
  // Set operations and document tools.
  Body batchProgress;
  Body docToolsProgress;
  Body markupsImported;
  Plain setOpened;  // SetOps.setOpened: this window now shows its set
  // Opening a set: the sidebar's set mode, the recents and the welcome window, the side pane.
  std::function<void(Doc&, const std::vector<SetFile>& files, const std::optional<std::filesystem::path>& current)>
      showSetFiles;
  std::function<void(const std::filesystem::path& folder, std::size_t files)> noteSet;
  std::function<void()> dismissWelcome;
  Plain revealSidebarForSearch;

  // System services.
  Plain beep;
  std::function<bool(const std::string& uri)> openURI;

 private:
  FeatureRoutes();
};

}  // namespace quova
