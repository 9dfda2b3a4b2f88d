#pragma once
// Picture files dropped on the sheets list: a file counts as a picture only when its name says so and
// its content decodes as a picture (gdk-pixbuf); a file that merely carries a picture's extension is
// left out. Main thread (it reads the files).
#include <filesystem>
#include <vector>

namespace quova::PictureDrop {

// The picture files among `files`, in their order.
std::vector<std::filesystem::path> pictures(const std::vector<std::filesystem::path>& files);

}  // namespace quova::PictureDrop
