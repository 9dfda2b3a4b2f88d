#pragma once
// What menu validation reads of the running application: a snapshot of the focused document window
// and which commands have their feature in this build. Commands of features that are not built yet
// stay in the bar, disabled, with their titles still kept up to date.
#include <gtkmm.h>

#include <string_view>

#include "core/shell/CommandRegistry.hpp"

namespace quova {

class Doc;

namespace MenuValidation {

bool available(std::string_view command);

// The window's keyboard focus is in the document's drawing (its web view or a view inside it).
bool drawingHasFocus(Doc& doc);

DocSnapshot snapshot(Doc& doc);

}  // namespace MenuValidation
}  // namespace quova
