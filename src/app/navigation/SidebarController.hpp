#pragma once
// The sidebar: the document's sheets (and, later, the set's files and the bookmarks).
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document/ModelRecords.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class SidebarController {
 public:
  SidebarController();
  Gtk::Widget& view() { return view_; }

  std::function<void(long long index)> onSelect;
  std::function<void(const std::filesystem::path&)> onSelectFile;

  void setRows(std::vector<SheetRow> rows);
  const std::vector<SheetRow>& rows() const { return rows_; }
  void setCurrent(long long index);
  void clearThumbnails() {}
  void setOutline(const Json& outline) { outline_ = outline; }
  void setCurrentFile(const std::optional<std::filesystem::path>& file) { currentFile_ = file; }

 private:
  Gtk::Box view_{Gtk::Orientation::VERTICAL};
  Gtk::Label heading_;
  Gtk::ScrolledWindow scroller_;
  Gtk::ListBox list_;
  std::vector<SheetRow> rows_;
  Json outline_ = Json::array();
  std::optional<std::filesystem::path> currentFile_;
  bool selecting_ = false;
};

}  // namespace quova
