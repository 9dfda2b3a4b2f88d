#pragma once
// Sheets ▸ Insert Image Pages… (also in the Document menu): the pictures chosen (with Choose… to choose
// again), the sheet size (each picture's own at its resolution, this sheet's, or a paper), the
// orientation on a paper, the resolution for pictures whose file states none, and where the sheets go.
// Insert remembers the choices and inserts; the new sheets are then the sheets list's selection.
//
// Main thread. Holds its document weakly.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class ImagePagesSheet : public PageToolSheet {
 public:
  static std::shared_ptr<ImagePagesSheet> make(Doc& doc, std::vector<PageTools::Frame> frames,
                                               std::vector<std::filesystem::path> files);
  ~ImagePagesSheet() override;

  // The open panel for pictures, a window of its own over `parent`; `chosen` runs with the files picked.
  static void choosePictures(Gtk::Window* parent, std::function<void(std::vector<std::filesystem::path>)> chosen);

  PopUpChoice& fit() { return *fit_; }
  PopUpChoice& orientation() { return *orientation_; }
  PopUpChoice& position() { return *position_; }
  Gtk::Entry& dpi() { return dpi_; }
  Gtk::Label& list() { return list_; }
  Gtk::Button& chooseButton() { return *choose_; }
  Gtk::Button& insertButton() { return *insert_; }
  const std::vector<std::filesystem::path>& files() const { return files_; }

 private:
  explicit ImagePagesSheet(Doc& doc);
  void build(Doc& doc, const std::vector<PageTools::Frame>& frames);
  void refreshList();
  void changed();
  void choose();
  void insert();
  std::string fitValue() const;

  std::vector<std::filesystem::path> files_;
  PopUpChoice* fit_ = nullptr;
  PopUpChoice* orientation_ = nullptr;
  PopUpChoice* position_ = nullptr;
  Gtk::Entry dpi_;
  Gtk::Label list_;
  Gtk::Button* choose_ = nullptr;
  Gtk::Button* insert_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
};

}  // namespace quova
