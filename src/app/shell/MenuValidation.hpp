#pragma once
// What menu validation reads of the focused document window.
#include <gtkmm.h>

#include <string_view>

#include "core/shell/CommandRegistry.hpp"

namespace quova {

class Doc;

namespace MenuValidation {

DocSnapshot snapshot(Doc& doc);

}  // namespace MenuValidation
}  // namespace quova
