#pragma once
// Shows a file a document tool wrote, selected in the desktop's file manager, when one answers on the
// session bus (running or to be started); otherwise nothing happens. Main thread.
#include <filesystem>

namespace quova::DocTools {

void reveal(const std::filesystem::path& file);

}  // namespace quova::DocTools
