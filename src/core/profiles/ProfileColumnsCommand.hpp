#pragma once
// File ▸ Profiles ▸ Add Profile Columns to Document as a command of the table: enabled while the last
// applied profile left columns and the focused document has a file and a running engine. What it does
// lives with the windows (app/profiles): the application hands it in once.
#include <functional>

#include "core/shell/CommandRegistry.hpp"

namespace quova::ProfileColumnsCommand {

extern const Command addProfileColumns;
const std::vector<const Command*>& commands();

// `hasColumns` tells whether profile columns are stored; `perform` adds them to the focused document.
void setHandlers(std::function<bool()> hasColumns, std::function<void()> perform);

}  // namespace quova::ProfileColumnsCommand
