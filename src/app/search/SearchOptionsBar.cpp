#include "app/search/SearchOptionsBar.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Symbols.hpp"

namespace quova {

namespace {
constexpr const char* kSearchNotBuiltTip = " isn\u2019t available in this version.";
}  // namespace

Gtk::ToggleButton* SearchOptionsBar::segment(Gtk::Box& box, const std::string& title, Gtk::ToggleButton* group) {
  auto* b = Gtk::make_managed<Gtk::ToggleButton>(title);
  b->set_hexpand(true);
  b->add_css_class("small");
  if (group) b->set_group(*group);
  box.append(*b);
  return b;
}

SearchOptionsBar::SearchOptionsBar(SearchController& controller)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 4), controller_(controller) {
  add_css_class("search-options");
  modeRow_.add_css_class("linked");
  axLabel(modeRow_, std::string("Search for"));
  for (const char* title : {"Text", "Markups", "Visual"})
    modes_.push_back(segment(modeRow_, title, modes_.empty() ? nullptr : modes_.front()));
  modes_[0]->set_active(true);
  for (int k = 0; k < 2; ++k)
    modes_[static_cast<std::size_t>(k)]->signal_toggled().connect([this, k] {
      if (!syncing_ && modes_[static_cast<std::size_t>(k)]->get_active())
        controller_.modeChanged(k == 1 ? SearchController::Mode::markups : SearchController::Mode::text);
    });
  // Finding a boxed symbol is not part of this build.
  modes_[2]->set_sensitive(false);
  modes_[2]->set_tooltip_text(std::string("Visual search") + kSearchNotBuiltTip);
  append(modeRow_);

  struct Face {
    const char* glyph;
    const char* symbol;
    const char* tip;
  };
  const Face faces[] = {{"Aa", nullptr, "Match Case"},
                        {"W", nullptr, "Whole Word"},
                        {".*", nullptr, "Regular Expression"},
                        {nullptr, "text.bubble", "Search Markups (subjects, comments, replies, columns, stamps)"}};
  for (const auto& f : faces) {
    auto* t = Gtk::make_managed<Gtk::ToggleButton>();
    if (f.glyph) t->set_label(f.glyph);
    else t->set_child(*Gtk::make_managed<Gtk::Image>(Symbols::image(f.symbol, "\u2026", 13)));
    t->add_css_class("flat");
    t->add_css_class("search-toggle");
    t->set_size_request(26, 20);
    t->set_tooltip_text(f.tip);
    axLabel(*t, std::string(f.tip));
    t->signal_toggled().connect([this] { toggled(); });
    textRow_.append(*t);
    toggles_.push_back(t);
  }
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_hexpand(true);
  textRow_.append(*spacer);
  replace_.set_label("Replace\u2026");
  replace_.add_css_class("small");
  replace_.set_tooltip_text("Replace text in this file\u2019s markups (subjects, comments, replies)");
  replace_.signal_clicked().connect([this] { controller_.replace(); });
  axLabel(replace_, std::string("Replace in markups"));
  textRow_.append(replace_);
  append(textRow_);

  scopeRow_.add_css_class("linked");
  axLabel(scopeRow_, std::string("Search scope"));
  for (const char* title : {"This File", "Whole Set"})
    scopes_.push_back(segment(scopeRow_, title, scopes_.empty() ? nullptr : scopes_.front()));
  scopes_[0]->set_active(true);
  // Searching every file of a set is not part of this build.
  scopes_[1]->set_sensitive(false);
  scopes_[1]->set_tooltip_text(std::string("Searching every file of the set") + kSearchNotBuiltTip);
  scopes_[0]->signal_toggled().connect([this] {
    if (!syncing_ && scopes_[0]->get_active()) controller_.scopeChanged(SearchController::Scope::file);
  });
  append(scopeRow_);
}

void SearchOptionsBar::toggled() {
  if (syncing_) return;
  controller_.optionsChanged(SearchOptions{matchCase().get_active(), wholeWord().get_active(), regex().get_active(),
                                           markups().get_active()});
}

void SearchOptionsBar::sync(bool setOpen) {
  syncing_ = true;
  const auto& o = controller_.options();
  const bool values[] = {o.matchCase, o.wholeWord, o.regex, o.markups};
  for (std::size_t k = 0; k < toggles_.size(); ++k) toggles_[k]->set_active(values[k]);
  const auto mode = controller_.mode();
  modes_[static_cast<std::size_t>(mode)]->set_active(true);
  scopes_[controller_.scope() == SearchController::Scope::set ? 1 : 0]->set_active(true);
  scopeRow_.set_visible(setOpen && mode != SearchController::Mode::visual);
  textRow_.set_visible(mode != SearchController::Mode::visual);
  markups().set_visible(mode != SearchController::Mode::markups);
  syncing_ = false;
}

}  // namespace quova
