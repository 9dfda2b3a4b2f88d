#pragma once
// The cells of the find pane's results: a header (a file of the set or a sheet, with its count of hits)
// and a hit (its text with the match in bold, a badge for markup and symbol hits, a detail line for
// markup hits). Each gives the row one spoken label. Main thread only.
#include <gtkmm.h>

#include <optional>
#include <string>
#include <utility>

#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"
#include "core/search/SearchHits.hpp"

namespace quova {

class SearchHeaderCell : public Gtk::Box {
 public:
  SearchHeaderCell();
  void show(const SearchHits::Row& row);
  std::string title() const { return title_.get_text(); }
  std::string count() const { return count_.get_text(); }

 private:
  Gtk::Label title_;
  Gtk::Label count_;
  std::optional<std::pair<bool, std::string>> shown_;  // whether a file's, and the title shown
  Appearance appearance_ = Appearance::light;  // the colours it was drawn in
};

class SearchHitCell : public Gtk::Box {
 public:
  SearchHitCell();
  void show(const Json& hit);
  void setSelected(bool selected);
  const SearchHits::HitFace& face() const { return face_; }
  Gtk::Label& label() { return label_; }
  Gtk::Label& detail() { return detail_; }

 private:
  Gtk::Image badge_;
  Gtk::Box lines_{Gtk::Orientation::VERTICAL};
  Gtk::Label label_;
  Gtk::Label detail_;
  SearchHits::HitFace face_;
  std::optional<bool> selected_;  // as last drawn; none before the first hit
  Appearance appearance_ = Appearance::light;  // the colours it was drawn in
  std::optional<SearchHits::HitFace::Badge> badgeShown_;
};

}  // namespace quova
