#pragma once
#include <filesystem>
#include <functional>

#include <gtkmm.h>

namespace quova::gallery {
void spin(int ms, const std::function<bool()>& until);
bool render(const std::function<Gtk::Widget*(Gtk::Widget*& focus)>& build, const std::filesystem::path& file);
// The sample sheets of the form kit.
bool renderSheets(const std::filesystem::path& out);
}  // namespace quova::gallery
