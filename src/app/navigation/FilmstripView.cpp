/*
 * Lays out, paints and hit-tests the strip of tiles, and keeps one undrawn button per tile for the
 * keyboard and assistive technologies. New rows and a new paper height both go through
 * layoutTiles(), which rebuilds tiles_; painting, pointer, key and drop handling then read that
 * list. Clicks, keys and button presses meet in pressTile(), which updates current_ before it
 * reports the choice. Thumbnails arrive separately and need a tile, a window and a height before
 * their pixel size is known, so sizing is tried again after a layout and after a height change.
 */
#include "app/navigation/FilmstripView.hpp"

#include <pango/pangocairo.h>

#include <cmath>
#include <utility>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/navigation/PictureDrop.hpp"
#include "app/navigation/ThumbnailPicture.hpp"
#include "core/foundation/Theme.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/navigation/ThumbnailSizes.hpp"

namespace quova {

namespace {
constexpr double kRadius = 6;

// Only builds the path; the caller fills, strokes or clips it. Cairo joins the four corner arcs
// with straight lines, and the new sub-path keeps it from drawing a line from an earlier point.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so that opposite corners cannot overlap: a box 10
  // high asked for 6 gets 5.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A soft shadow: the rounded rectangle filled a few times, each larger and fainter.
void shadow(cairo_t* cr, const ThumbRect& p, double r, const Colour& c, double alpha, double blur, double dy) {
  // One ring per unit of blur, at least two. A blur of 6 at alpha 0.45 gives six fills of 0.075
  // each, which add up towards the paper and thin out to a single ring at the rim.
  const int rings = std::max(2, static_cast<int>(std::ceil(blur)));
  for (int i = rings; i >= 1; --i) {
    const double grow = blur * i / rings;
    roundedRect(cr, p.x - grow, p.y - grow + dy, p.width + 2 * grow, p.height + 2 * grow, r + grow);
    Painter::source(cr, c, alpha / rings);
    cairo_fill(cr);
  }
}

// Draws `text` centred in the box, cut off in the middle or at the end.
void drawText(Gtk::Widget& widget, cairo_t* cr, const std::string& text, double size, Pango::Weight weight,
              const Colour& colour, const ThumbRect& box, Pango::EllipsizeMode ellipsize) {
  auto layout = Painter::plainLayout(widget, text, Painter::systemFont(size, weight));
  // Pango measures in its own units, and needs a width both to shorten the text and to centre it.
  layout->set_width(static_cast<int>(box.width * PANGO_SCALE));
  layout->set_ellipsize(ellipsize);
  layout->set_alignment(Pango::Alignment::CENTER);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  Painter::source(cr, colour);
  // Only the height is centred here; the layout centres the text across the width itself.
  cairo_move_to(cr, box.x, box.y + (box.height - h) / 2);
  pango_cairo_show_layout(cr, layout->gobj());
}
}  // namespace

// The cache gets its resampling function and its budget, where the shift by 20 turns megabytes
// into bytes: 64 becomes 67108864.
FilmstripView::FilmstripView()
    : Glib::ObjectBase("QuovaFilmstripView"),
      thumbs_(&ThumbnailPicture::resample, SheetThumbnail::budgetMB() << 20) {
  set_focusable(true);
  set_can_focus(true);
  set_has_tooltip(true);
  add_css_class("filmstrip-view");
  axRole(*this, Gtk::Accessible::Role::LIST);
  // focusStep() is a plain C callback that gets only the GtkWidget, so the C++ object is found
  // again through this key.
  g_object_set_data(G_OBJECT(gobj()), "quova-filmstrip-view", this);
  // The class is this view's own (gtkmm derives one for it), so its focus step is this view's alone.
  GTK_WIDGET_GET_CLASS(gobj())->focus = &FilmstripView::focusStep;
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Sheets strip",
                                 GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                 "Left and right arrows change the sheet; Home and End go to the first and last", -1);
  // Callbacks hold this weak pointer to learn whether the view still exists. alive_ is the last
  // member declared and so the first destroyed, which means it has expired before thumbs_ and the
  // buttons go.
  std::weak_ptr<char> alive = alive_;
  // Answers with the first tile whose right edge reaches the middle of the visible span: for a
  // span of 100 to 500, a tile from 250 to 330 reaches 300 and is taken. Past the last tile the
  // answer is the current sheet.
  thumbs_.near = [this, alive]() -> long long {
    if (alive.expired()) return 0;
    const auto span = visibleSpan ? visibleSpan() : std::pair<double, double>{0, static_cast<double>(get_width())};
    const double mid = (span.first + span.second) / 2;
    for (const auto& t : tiles_)
      if (t.x + t.width >= mid) return t.index;
    return current_;
  };

  auto click = Gtk::GestureClick::create();
  // Only x counts, so a click on the label below the paper chooses the tile too.
  click->signal_pressed().connect([this](int, double x, double) { clickAt(x); });
  add_controller(click);

  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return keyPressed(keyval, state); }, false);
  add_controller(keys);

  // Picture files dropped from the file manager become sheets where they were dropped.
  auto drop = Gtk::DropTarget::create(GDK_TYPE_FILE_LIST, Gdk::DragAction::COPY);
  // An action of 0 tells the drag source that nothing can be dropped here, which is the case while
  // onDropPictures is not set.
  drop->signal_motion().connect(
      [this](double, double) { return onDropPictures ? Gdk::DragAction::COPY : Gdk::DragAction(0); }, false);
  drop->signal_drop().connect(
      [this](const Glib::ValueBase& value, double x, double) {
        // The boxed value may be read as a file list only once its type is confirmed.
        if (!G_VALUE_HOLDS(value.gobj(), GDK_TYPE_FILE_LIST)) return false;
        auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value.gobj()));
        std::vector<std::filesystem::path> files;
        for (GSList* l = list ? gdk_file_list_get_files(list) : nullptr; l; l = l->next)
          if (char* path = g_file_get_path(G_FILE(l->data))) {
            // The path copies the characters, so GLib's string can be freed right after. A file
            // without a local path gave null and does not get this far.
            files.emplace_back(path);
            g_free(path);
          }
        return dropFiles(files, x);
      },
      false);
  add_controller(drop);

  auto focus = Gtk::EventControllerFocus::create();
  // The focus ring is painted in snapshot_vfunc() from the focus state, so entering and leaving
  // only need a redraw.
  focus->signal_enter().connect([this] { queue_draw(); });
  focus->signal_leave().connect([this] { queue_draw(); });
  add_controller(focus);

  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_motion().connect([this](double x, double) {
    const auto* t = FilmstripLayout::hit(tiles_, x);
    setHover(t ? std::optional<long long>(t->index) : std::nullopt);
  });
  motion->signal_leave().connect([this] { setHover(std::nullopt); });
  add_controller(motion);

  signal_query_tooltip().connect(
      [this](int x, int, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        // A tooltip asked for from the keyboard has no useful pointer position, so it describes
        // the current tile.
        const FilmstripLayout::Tile* t = keyboard ? FilmstripLayout::tileOf(tiles_, current_) : FilmstripLayout::hit(tiles_, x);
        if (!t) return false;
        tooltip->set_text(FilmstripLayout::tooltip(rows_[t->row]));
        if (auto r = tileRect(t->index)) tooltip->set_tip_area(*r);
        return true;
      },
      false);
}

// Children attached with set_parent() must be detached before their parent is finalised; the
// unique_ptrs delete them afterwards.
FilmstripView::~FilmstripView() {
  for (auto& button : tileButtons_) button->unparent();
}

// Device pixels per widget unit. Until the strip is in a window it assumes 2.
double FilmstripView::scale() const {
  auto* native = const_cast<FilmstripView*>(this)->get_native();
  return native ? static_cast<double>(get_scale_factor()) : 2.0;
}

void FilmstripView::setRows(std::vector<SheetRow> rows, std::vector<double> aspects, bool buttonsLater) {
  rows_ = std::move(rows);
  aspects_ = std::move(aspects);
  // Must be set before layoutTiles(), which leaves the buttons alone while it is true.
  buttonsHeld_ = buttonsLater;
  layoutTiles();
}

void FilmstripView::buildTileButtons() {
  // Clears the flag and tests its old value in one step, so a second call, or a call when nothing
  // was held back, does nothing.
  if (!std::exchange(buttonsHeld_, false)) return;
  rebuildTileButtons();
  // New buttons have no place until size_allocate_vfunc() runs again.
  queue_resize();
}

void FilmstripView::layoutTiles() {
  // The callback offers the layout the shape of a thumbnail already in the cache, or nothing when
  // there is none.
  tiles_ = FilmstripLayout::tiles(rows_, aspects_, paperHeight_, [this](long long k) -> std::optional<ThumbSize> {
    if (const auto* e = thumbs_.entry(k)) return e->shape;
    return std::nullopt;
  });
  // One titled row is enough, because paperTop() gives all tiles the same top edge.
  hasTitles_ = std::any_of(rows_.begin(), rows_.end(), [](const SheetRow& r) { return !r.title.empty(); });
  // A hover index past the end is dropped when the strip gets shorter: with five tiles, 4 stays
  // and 5 goes.
  if (hover_ && *hover_ >= static_cast<long long>(tiles_.size())) hover_.reset();
  // While the buttons are held back, tileButtons_ can differ in length from tiles_, which is why
  // loops over both check both sizes.
  if (!buttonsHeld_) rebuildTileButtons();
  queue_resize();
  // Called once tiles_ is complete, so the handler can already read the new positions.
  if (onLayout) onLayout();
  std::weak_ptr<char> alive = alive_;
  thumbs_.scalePending([this, alive](long long index, ThumbSize shape) -> std::optional<ThumbSize> {
    if (alive.expired()) return std::nullopt;
    return tilePixels(index, shape);
  });
  queue_draw();
}

// Changes the current sheet without calling onSelect; pressTile() is the way that reports it.
void FilmstripView::setCurrent(long long index) {
  if (index == current_) return;
  // Read before current_ changes: if the keyboard was on the old tile's button, grab_focus() below
  // moves it to the new one.
  const bool focused = get_focus_child() != nullptr;
  current_ = index;
  describeTileButtons();
  if (focused) grab_focus();
  queue_draw();
}

Gtk::Button* FilmstripView::tileButton(long long index) const {
  for (std::size_t k = 0; k < tiles_.size() && k < tileButtons_.size(); ++k)
    if (tiles_[k].index == index) return tileButtons_[k].get();
  return nullptr;
}

// Buttons belong to positions, not sheets, so existing ones are reused: going from five tiles to
// three removes the last two, and going back adds two. describeTileButtons() then gives all of
// them their new names.
void FilmstripView::rebuildTileButtons() {
  // Noted first, since removing the focused button would lose the focus.
  const bool focused = get_focus_child() != nullptr;
  while (tileButtons_.size() > tiles_.size()) {
    tileButtons_.back()->unparent();
    tileButtons_.pop_back();
  }
  std::weak_ptr<char> alive = alive_;
  while (tileButtons_.size() < tiles_.size()) {
    auto button = std::make_unique<Gtk::Button>();
    button->set_has_frame(false);
    button->set_can_target(false);
    button->set_focus_on_click(false);
    // The position is fixed but the sheet is looked up at the press, so a reused button chooses
    // whichever sheet its tile shows by then.
    const std::size_t position = tileButtons_.size();
    // A press from the keyboard or an assistive technology chooses the tile's sheet.
    button->signal_clicked().connect([this, alive, position] {
      if (!alive.expired() && position < tiles_.size()) pressTile(tiles_[position].index);
    });
    button->set_parent(*this);
    tileButtons_.push_back(std::move(button));
  }
  describeTileButtons();
  if (focused) grab_focus();
}

// Runs after a change of tiles and after a change of current_, so that the selected state moves
// from the old button to the new one.
void FilmstripView::describeTileButtons() {
  for (std::size_t k = 0; k < tiles_.size() && k < tileButtons_.size(); ++k) {
    const auto& row = rows_[tiles_[k].row];
    Gtk::Button& button = *tileButtons_[k];
    const bool isCurrent = tiles_[k].index == current_;
    axLabel(button, FilmstripLayout::accessibleName(row, isCurrent));
    axHelp(button, FilmstripLayout::accessibleDetail(row, k, tiles_.size()));
    gtk_accessible_update_state(GTK_ACCESSIBLE(button.gobj()), GTK_ACCESSIBLE_STATE_SELECTED, isCurrent, -1);
  }
}

bool FilmstripView::grab_focus_vfunc() {
  // The keyboard stands on the current tile.
  if (Gtk::Button* button = tileButton(current_)) return button->grab_focus();
  // Reached when the current sheet has no button, as while the buttons are held back; the strip
  // itself then takes the focus.
  return Gtk::Widget::grab_focus_vfunc();
}

gboolean FilmstripView::focusStep(GtkWidget* widget, GtkDirectionType) {
  // Tab comes into the strip once, at the current tile, and the next Tab leaves it: the arrows move
  // between the tiles.
  auto* self = static_cast<FilmstripView*>(g_object_get_data(G_OBJECT(widget), "quova-filmstrip-view"));
  if (!self) return FALSE;
  // FALSE lets GTK carry on to the next widget. has_focus() covers the strip holding the focus
  // itself, get_focus_child() one of its buttons.
  if (self->has_focus() || self->get_focus_child()) return FALSE;
  return self->grab_focus();
}

void FilmstripView::setPaperHeight(double paper) {
  if (paper == paperHeight_) return;
  paperHeight_ = paper;
  layoutTiles();
}

void FilmstripView::setThumbnail(long long index, const DeliveredThumb& delivered) {
  // tilePixels() gives no size while the tile, window or height is missing; scalePending() asks
  // for it again later.
  thumbs_.set(index, delivered, tilePixels(index, delivered.points));
  if (FilmstripLayout::tileOf(tiles_, index)) queue_draw();
}

void FilmstripView::clearThumbnails() {
  // The tiles keep their places, and their papers are drawn blank until new thumbnails come.
  thumbs_.removeAll();
  queue_draw();
}

void FilmstripView::remapThumbnails(const std::vector<std::optional<long long>>& order,
                                    const std::set<long long>& refresh) {
  // Touches only the cache; rows_ stays as it is until setRows() is called.
  thumbs_.remap(order, refresh);
  queue_draw();
}

std::optional<Gdk::Rectangle> FilmstripView::tileRect(long long index) const {
  const auto* t = FilmstripLayout::tileOf(tiles_, index);
  if (!t) return std::nullopt;
  // Whole units, with 2 left free above and below: x 10.6 and width 50.2 become 10 and 51, and a
  // strip 103 high gives a height of 99.
  return Gdk::Rectangle(static_cast<int>(std::floor(t->x)), 2, static_cast<int>(std::ceil(t->width)),
                        std::max(0, get_height() - 4));
}

double FilmstripView::paperTop() const {
  return FilmstripLayout::paperTop(get_height(), paperHeight_, hasTitles_, scale());
}

std::optional<ThumbSize> FilmstripView::tilePixels(long long index, ThumbSize shape) const {
  const auto* t = FilmstripLayout::tileOf(tiles_, index);
  if (!t || !const_cast<FilmstripView*>(this)->get_native() || get_height() <= 0) return std::nullopt;
  const double s = scale();
  // Uses the same fit as drawTile(), so the resampled picture matches the size it is painted at. A
  // fitted width of 50 at scale 2 asks for 100 pixels.
  const ThumbRect r = SheetThumbnail::fit(shape, FilmstripLayout::paper(*t, paperTop(), paperHeight_), true, s);
  return ThumbSize{r.width * s, r.height * s};
}

void FilmstripView::pressTile(long long index) {
  if (index == current_) return;
  // Done before the callback, so a handler that calls setCurrent() with the same index returns at
  // once.
  setCurrent(index);
  if (onSelect) onSelect(index);
}

bool FilmstripView::dropFiles(const std::vector<std::filesystem::path>& files, double x) {
  if (!onDropPictures) return false;
  const auto pictures = PictureDrop::pictures(files);
  if (pictures.empty()) return false;
  return onDropPictures(pictures, FilmstripLayout::pictureDropAfter(tiles_, x));
}

void FilmstripView::clickAt(double x) {
  // Comes before pressTile() so that setCurrent() finds the focus inside the strip and moves it to
  // the tile clicked. A click between tiles still takes the keyboard.
  grab_focus();
  if (const auto* t = FilmstripLayout::hit(tiles_, x)) pressTile(t->index);
}

void FilmstripView::setHover(std::optional<long long> index) {
  // Motion within one tile ends here and starts no animation or redraw.
  if (index == hover_) return;
  hover_ = index;
  // A tile that is still sinking keeps its present lift and rises again from there.
  if (hover_) lifts_.try_emplace(*hover_, 0.0);
  // The lift follows the pointer over a few frames rather than at once.
  if (!liftTick_) {
    // Zero marks the first frame, for which stepLifts() counts no elapsed time.
    liftFrame_ = 0;
    liftTick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
      const bool more = stepLifts(clock->get_frame_time());
      // Returning false removes the tick callback; clearing the id lets the next hover start a new
      // one.
      if (!more) liftTick_ = 0;
      return more;
    });
  }
  queue_draw();
}

bool FilmstripView::stepLifts(gint64 frameTime) {
  // Frame times are in microseconds: a difference of 16667 is about 0.017 seconds.
  const double seconds = liftFrame_ ? static_cast<double>(frameTime - liftFrame_) / 1e6 : 0.0;
  liftFrame_ = frameTime;
  bool moving = false;
  for (auto it = lifts_.begin(); it != lifts_.end();) {
    const double target = hover_ && *hover_ == it->first ? 1.0 : 0.0;
    it->second = FilmstripLayout::liftToward(it->second, target, seconds);
    if (it->second != target) moving = true;
    // Tiles that have sunk fully leave the map. The hovered one stays, even at 0 on its first
    // frame, and later rests at 1 without further ticks.
    if (it->second == 0.0 && target == 0.0) it = lifts_.erase(it);
    else ++it;
  }
  queue_draw();
  return moving;
}

bool FilmstripView::keyPressed(guint keyval, Gdk::ModifierType state) {
  const bool ctrl = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
  const bool alt = (state & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK;
  const bool super = (state & Gdk::ModifierType::SUPER_MASK) == Gdk::ModifierType::SUPER_MASK;
  // Size steps are tried first, so they work even when no tile is current, and count as taken when
  // onStep is not set.
  if (auto step = SheetThumbnailSize::keyStep(ctrl, alt, super, gdk_keyval_to_unicode(keyval))) {
    if (onStep) onStep(*step);
    return true;
  }
  std::size_t j = tiles_.size();
  for (std::size_t k = 0; k < tiles_.size(); ++k)
    if (tiles_[k].index == current_) {
      j = k;
      break;
    }
  // Without a current tile there is nowhere to move from, so the key is left to others.
  if (j == tiles_.size()) return false;
  switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      // Moves by tile order rather than by index. At the first tile nothing changes, but the key
      // still counts as taken, so the focus does not wander out.
      if (j > 0) pressTile(tiles_[j - 1].index);
      return true;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      if (j + 1 < tiles_.size()) pressTile(tiles_[j + 1].index);
      return true;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      pressTile(tiles_.front().index);
      return true;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      pressTile(tiles_.back().index);
      return true;
    default:
      return false;
  }
}

void FilmstripView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                  int& minimumBaseline, int& naturalBaseline) const {
  // Minimum and natural sizes are equal, so the strip asks for its full content width and is not
  // squeezed.
  if (orientation == Gtk::Orientation::HORIZONTAL) minimum = natural = static_cast<int>(std::ceil(contentWidth()));
  else minimum = natural = stripHeight();
  minimumBaseline = naturalBaseline = -1;
}

void FilmstripView::size_allocate_vfunc(int width, int height, int baseline) {
  Gtk::Widget::size_allocate_vfunc(width, height, baseline);
  // Each tile's button covers its tile, so that its frame is where the tile is.
  for (std::size_t k = 0; k < tiles_.size() && k < tileButtons_.size(); ++k) {
    Gtk::Button& button = *tileButtons_[k];
    int minW = 0, natW = 0, minH = 0, natH = 0, b1 = 0, b2 = 0;
    button.measure(Gtk::Orientation::HORIZONTAL, -1, minW, natW, b1, b2);
    button.measure(Gtk::Orientation::VERTICAL, -1, minH, natH, b1, b2);
    // GTK expects a child to be measured first and given no less than its minimum, so a very
    // narrow tile may have a button wider than itself.
    const int w = std::max(minW, static_cast<int>(std::ceil(tiles_[k].width)));
    const int h = std::max(minH, std::max(0, height - 4));
    button.size_allocate(Gdk::Rectangle(static_cast<int>(std::floor(tiles_[k].x)), 2, w, h), -1);
  }
  // lastHeight_ starts at 0, so the first real allocation counts as a change. The height matters
  // because paperTop() depends on it.
  if (height != lastHeight_) {
    lastHeight_ = height;
    // Pictures that came before the strip had its size take it now.
    std::weak_ptr<char> alive = alive_;
    // Waits until the allocation is over; the view may be gone by then, hence the check.
    Glib::signal_idle().connect_once([this, alive] {
      if (alive.expired()) return;
      thumbs_.scalePending([this](long long index, ThumbSize shape) { return tilePixels(index, shape); });
      queue_draw();
    });
  }
}

void FilmstripView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double w = get_width(), h = get_height();
  if (w <= 0 || h <= 0) return;
  // Only what the scroll view shows is drawn: a long strip is wider than a cairo surface may be.
  auto span = visibleSpan ? visibleSpan() : std::pair<double, double>{0, w};
  // An empty or reversed span, as before the scroll view has a size, means the whole strip.
  if (span.second <= span.first) span = {0, w};
  // One unit of margin on each side, kept within the strip: a span of 200.5 to 600.2 is drawn from
  // 199 to 602.
  const double left = std::max(0.0, std::floor(span.first) - 1), right = std::min(w, std::ceil(span.second) + 1);
  if (right <= left) return;
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, static_cast<float>(left), 0, static_cast<float>(right - left), static_cast<float>(h));
  cairo_t* cr = gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
  const double top = paperTop(), s = scale();
  for (const auto& t : tiles_) {
    if (t.x + t.width < span.first || t.x > span.second) continue;
    drawTile(cr, t, top, s);
  }
  // While the keyboard is on the strip a ring surrounds the whole current tile, labels included.
  if (get_focus_child())
    if (auto r = tileRect(current_)) {
      // The 2-unit line is centred 1 unit inside the rectangle, so its outer edge lies on the
      // rectangle's edge and is not cut off.
      roundedRect(cr, r->get_x() + 1, r->get_y() + 1, r->get_width() - 2, r->get_height() - 2, kRadius);
      Painter::source(cr, Theme::accent(), 0.6);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  cairo_destroy(cr);
}

void FilmstripView::drawTile(cairo_t* cr, const FilmstripLayout::Tile& t, double top, double s) {
  const SheetRow& row = rows_[t.row];
  const bool isCurrent = t.index == current_;
  const auto lifted = lifts_.find(t.index);
  const double lift = lifted != lifts_.end() ? lifted->second : 0.0;
  const ThumbRect p = FilmstripLayout::paper(t, top, paperHeight_);
  cairo_save(cr);
  // The rise is rounded to whole device pixels to keep edges sharp: at scale 2 a lift of 0.3
  // becomes one pixel, or 0.5 units.
  cairo_translate(cr, 0, -std::round(lift * s) / s);

  // Paper and shadow.
  if (isCurrent) shadow(cr, p, kRadius, Theme::accent(), 0.45, 6, 0);
  else shadow(cr, p, kRadius, Colour{0, 0, 0, 1}, 0.18 + 0.1 * lift, 2 + 2 * lift, 1 + lift);
  // The opaque white hides the shadow's middle and is what shows when there is no thumbnail.
  roundedRect(cr, p.x, p.y, p.width, p.height, kRadius);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);

  // The thumbnail, clipped to the paper.
  if (const auto* e = thumbs_.entry(t.index); e && e->shape.width > 0 && e->shape.height > 0) {
    auto* picture = dynamic_cast<const ThumbnailPicture*>(e->picture.get());
    if (picture) {
      cairo_save(cr);
      roundedRect(cr, p.x, p.y, p.width, p.height, kRadius);
      cairo_clip(cr);
      const ThumbRect r = SheetThumbnail::fit(e->shape, p, true, s);
      cairo_translate(cr, r.x, r.y);
      // Maps picture pixels to the fitted box: 200 pixels into 100 units is a factor of 0.5, one
      // to one on a scale-2 display.
      cairo_scale(cr, r.width / picture->pixelWidth(), r.height / picture->pixelHeight());
      cairo_set_source_surface(cr, picture->surface(), 0, 0);
      // The filter belongs to the source pattern, so it is set after the source. It matters when
      // the picture was resampled for another size.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }

  // Edge and the current ring.
  const double hair = 1 / s;
  // Inset by half the line so that it fills exactly the paper's outermost device pixel.
  roundedRect(cr, p.x + hair / 2, p.y + hair / 2, p.width - hair, p.height - hair, kRadius);
  Painter::source(cr, isCurrent ? Theme::accent() : Theme::borderStrong());
  cairo_set_line_width(cr, hair);
  cairo_stroke(cr);
  if (isCurrent) {
    roundedRect(cr, p.x - 2, p.y - 2, p.width + 4, p.height + 4, kRadius + 2);
    Painter::source(cr, Theme::accent());
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }

  // Markup badge.
  if (row.count > 0) {
    auto layout = Painter::plainLayout(*this, std::to_string(row.count), Painter::systemFont(9, Pango::Weight::SEMIBOLD));
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    // Grows with the number but not below 14: a text 5 wide gives 14, one 12 wide gives 20.
    const double b = std::max(tw + 8.0, 14.0);
    const ThumbRect badge{p.x + p.width - 4 - b, p.y + 4, b, 13};
    roundedRect(cr, badge.x, badge.y, badge.width, badge.height, 6.5);
    Painter::source(cr, Theme::accent());
    // Keeps the path so that the outline below can reuse it.
    cairo_fill_preserve(cr);
    Painter::source(cr, Theme::surface(), 0.85);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Painter::source(cr, Theme::accentForeground());
    cairo_move_to(cr, badge.x + badge.width / 2 - tw / 2.0, badge.y + badge.height / 2 - th / 2.0);
    pango_cairo_show_layout(cr, layout->gobj());
  }
  cairo_restore(cr);

  // Label and title: they do not rise with the tile.
  const Colour labelColour = isCurrent ? Theme::accent() : Theme::textMuted();
  // With a title the two lines share 24 units below the paper; a label alone sits slightly lower,
  // in a taller box.
  if (!row.title.empty()) {
    drawText(*this, cr, row.label, 10.5, Pango::Weight::MEDIUM, labelColour, {t.x + 2, p.y + p.height + 1, t.width - 4, 13},
             Pango::EllipsizeMode::MIDDLE);
    drawText(*this, cr, row.title, 8.5, Pango::Weight::NORMAL, Theme::textFaint(),
             {t.x + 2, p.y + p.height + 13, t.width - 4, 11}, Pango::EllipsizeMode::END);
  } else {
    drawText(*this, cr, row.label, 10.5, Pango::Weight::MEDIUM, labelColour, {t.x + 2, p.y + p.height + 3, t.width - 4, 14},
             Pango::EllipsizeMode::MIDDLE);
  }
}

}  // namespace quova
