#pragma once
// The Markups List pane of a document window: a caption with the counts, the filter field (in the
// header row when the pane is at least 340 pt wide, below it otherwise), the actions pull-down with
// the sort and the group headers, and the table of markups under their group headers, with an empty
// state over it. The rows come from the row model (core/markups); this pane only shows them.
//
// One per document window, owned by the Doc for the window's life; main thread only. The Doc hands it
// the mirror's markups after every model change, and it asks the Doc to reveal markups through
// `showAndSelect`.
#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova {

class CaptionField;
class MarkupsRow;

class MarkupsListController {
 public:
  // From this pane width on, the filter field sits in the header row.
  static constexpr int inlineFilterWidth = 340;
  // The sort items of the actions pull-down: title and sort key.
  static const std::vector<std::pair<std::string, std::string>>& sortItems();

  MarkupsListController();
  ~MarkupsListController();
  MarkupsListController(const MarkupsListController&) = delete;
  MarkupsListController& operator=(const MarkupsListController&) = delete;

  Gtk::Widget& view();

  // --- From the document --------------------------------------------------------------------------
  // The mirror's markup records, the sheet labels by index, the custom column definitions and the
  // document's file (whose collapsed groups are kept while it stays the same).
  void setMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                  const std::vector<Json>& columns, const std::optional<std::string>& documentPath);
  // The markups still arriving: (loaded, total), or none once all are in.
  void setLoading(std::optional<std::pair<std::int64_t, std::int64_t>> progress);
  // The drawing's selection, shown in the list without being sent back.
  void select(const std::vector<std::string>& ids);
  // Collaborators who have markups selected: markup id to (colour, name).
  void setPresenceDots(std::unordered_map<std::string, std::pair<Colour, std::string>> dots);

  // Brings markups into view in the drawing and selects them there: a sheet index and the ids.
  std::function<void(std::int64_t page, const std::vector<std::string>& ids)> showAndSelect;

  // --- Arrangement --------------------------------------------------------------------------------
  void setSort(const std::string& key);
  // Flips the group headers and stores the choice in the settings.
  void toggleGroups();
  // Flips "Show Modified By" and stores it.
  void toggleModifiedBy();
  // Folds a group away or opens it (under the current sort).
  void toggleGroup(std::size_t groupIndex);
  // Reveals the selected markups of this document (the row at `item` when it is not selected).
  void reveal(std::optional<std::size_t> item = std::nullopt);

  // --- What the pane shows, for tests and developer runs ------------------------------------------
  const MarkupRowModel& model() const { return model_; }
  std::string caption() const { return caption_; }
  std::optional<ListTexts::Empty> emptyState() const { return empty_; }
  bool filterInline() const { return filterInline_; }
  Gtk::SearchEntry& filterField() { return filter_; }
  Gtk::MenuButton& actions() { return actions_; }
  Gtk::ListView& table() { return *table_; }
  // The ids of the selected markup rows, in row order.
  std::vector<std::string> selectedIds() const;
  std::size_t rowCount() const { return model_.items().size(); }

 private:
  class Pane;
  void build();
  void buildActions();
  void updateActions();
  void refilter();
  void reload();
  void updateCaption();
  void placeFilter(int width);
  void bindRow(const Glib::RefPtr<Gtk::ListItem>& item);

  MarkupRowModel model_;
  std::unique_ptr<Pane> view_;
  Gtk::Box outer_{Gtk::Orientation::VERTICAL, 6};
  Gtk::Box head_{Gtk::Orientation::HORIZONTAL, 6};
  CaptionField* captionField_ = nullptr;
  Gtk::Box spacer_;
  Gtk::SearchEntry filter_;
  Gtk::MenuButton actions_;
  Gtk::Overlay overlay_;
  Gtk::ScrolledWindow* scroll_ = nullptr;
  Gtk::ListView* table_ = nullptr;
  Gtk::Box emptyBox_{Gtk::Orientation::VERTICAL, 3};
  Gtk::Label emptyTitle_;
  Gtk::Label emptyNote_;
  Glib::RefPtr<Gio::ListStore<Glib::Object>> store_;
  Glib::RefPtr<Gtk::MultiSelection> selection_;
  Glib::RefPtr<Gio::SimpleActionGroup> actionGroup_;
  Glib::RefPtr<Gio::SimpleAction> sortAction_;
  Glib::RefPtr<Gio::SimpleAction> groupsAction_;
  Glib::RefPtr<Gio::SimpleAction> modifiedByAction_;

  std::string caption_;
  std::optional<ListTexts::Empty> empty_;
  bool filterInline_ = false;
  bool selecting_ = false;
  std::optional<std::pair<std::int64_t, std::int64_t>> loading_;
  std::optional<std::string> documentPath_;
  std::unordered_map<std::string, std::pair<Colour, std::string>> presence_;
  // Callbacks and deferred work hold this weakly and do nothing once the pane is gone.
  std::shared_ptr<MarkupsListController*> self_;
};

}  // namespace quova
