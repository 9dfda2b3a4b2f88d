#pragma once
// Which of the files dragged onto the welcome window it takes: PDFs by their extension in any case, then
// folders, in the order they were dragged; everything else is left out. Any thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quova::WelcomeDrop {

// Whether the path is a folder; none when that cannot be read (the file is gone).
using IsFolder = std::function<std::optional<bool>(const std::string& path)>;

// The accepted paths in their order. The extension decides first: a folder named "x.pdf" counts as a PDF.
std::vector<std::string> accepted(const std::vector<std::string>& paths, const IsFolder& isFolder);
// The same, asking the file system.
std::vector<std::string> accepted(const std::vector<std::string>& paths);

}  // namespace quova::WelcomeDrop
