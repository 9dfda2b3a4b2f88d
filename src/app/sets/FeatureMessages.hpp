#pragma once
// The engine's messages that belong to a feature: what the window reads from each and does itself,
// and which feature receives the rest (through FeatureRoutes). Every function has the dispatcher's
// shape: the window, the message body and its type.
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace FeatureMessages {
void sequenceGap(Doc& doc, const Json& body, const std::string& type);
void form(Doc& doc, const Json& body, const std::string& type);  // "form", "formField", "formAlert"
void editText(Doc& doc, const Json& body, const std::string& type);
void cropDrawn(Doc& doc, const Json& body, const std::string& type);
void cropCancelled(Doc& doc, const Json& body, const std::string& type);
void typedLength(Doc& doc, const Json& body, const std::string& type);
void cutout(Doc& doc, const Json& body, const std::string& type);
void devSheetCommand(Doc& doc, const Json& body, const std::string& type);
void devSync(Doc& doc, const Json& body, const std::string& type);
void slipSheet(Doc& doc, const Json& body, const std::string& type);
void compare(Doc& doc, const Json& body, const std::string& type);
void compareProgress(Doc& doc, const Json& body, const std::string& type);
void spacesFromRoomsProgress(Doc& doc, const Json& body, const std::string& type);
void overlayProgress(Doc& doc, const Json& body, const std::string& type);
void sync(Doc& doc, const Json& body, const std::string& type);  // "syncStatus" ... "projectTools"
void presence(Doc& doc, const Json& body, const std::string& type);
void searchResults(Doc& doc, const Json& body, const std::string& type);
void searchProgress(Doc& doc, const Json& body, const std::string& type);
void visualSearch(Doc& doc, const Json& body, const std::string& type);  // "visualSearchPicked", "visualSearchProgress"
void searchIndex(Doc& doc, const Json& body, const std::string& type);
void ocrWanted(Doc& doc, const Json& body, const std::string& type);
void ocrEdited(Doc& doc, const Json& body, const std::string& type);
void batchProgress(Doc& doc, const Json& body, const std::string& type);
void docToolsProgress(Doc& doc, const Json& body, const std::string& type);
void batchStep(Doc& doc, const Json& body, const std::string& type);
void autoLinked(Doc& doc, const Json& body, const std::string& type);
void openLink(Doc& doc, const Json& body, const std::string& type);
void links(Doc& doc, const Json& body, const std::string& type);  // "links" ... "spaceAdded"
void markupsImported(Doc& doc, const Json& body, const std::string& type);
}  // namespace FeatureMessages

}  // namespace quova
