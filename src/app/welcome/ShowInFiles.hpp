#pragma once
// Shows a file or folder selected in the desktop's file manager (org.freedesktop.FileManager1.ShowItems
// on the session bus), else opens the folder that holds it. Everything runs asynchronously: the call
// returns at once and never waits for the bus or the file manager. Main thread.
#include <filesystem>

namespace quova::ShowInFiles {

void show(const std::filesystem::path& item);

}  // namespace quova::ShowInFiles
