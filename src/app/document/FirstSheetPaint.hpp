#pragma once
// The first sheet of a file painted natively (poppler) over the stage while the web view and the engine
// start, at the place and zoom where the engine will show it (core/document/FirstSheetFrame.hpp). It
// goes once the engine reports its first sheet drawn (or the file failed to open), a frame later, so
// that the engine's drawing takes over with no jump and no blank frame between. Until then pointer
// input on the stage is refused, with the busy pointer to say so.
//
// The page is rendered on a thread of its own; main thread otherwise. One per document window, made
// with it; it paints only for the file the window opens before its engine is ready.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/document/FirstSheetFrame.hpp"
#include "core/document/MessageRouter.hpp"
#include "core/foundation/Subscription.hpp"
#include "core/navigation/FileSheetRows.hpp"

namespace quova {

struct FirstSheetRendered;

class FirstSheetPaint {
 public:
  // Whether windows paint the first sheet natively (QUOVA_NATIVE_FIRST_SHEET=0 turns it off).
  static bool enabled();
  // Renders `file`'s first sheet for a stage of about this size before its window is built (the launch
  // knows the file and the window's frame first), so that the window's first frame shows the sheet. The
  // next painting of the same file takes it, and renders it again at its stage's exact size if need be.
  // A render for a window or tab opened in the running application (`launch` false) neither holds its
  // engine back until its first frame nor has its stage measured for the next launch.
  static void renderAhead(const std::filesystem::path& file, int width, int height, firstsheet::Insets insets = {},
                          int scale = 1, bool launch = true);
  // Renders ahead for a window of this size: for the stage it will have, as the last launch's window left
  // its stage (the whole window when that is not known).
  static void renderAheadForWindow(const std::filesystem::path& file, int windowWidth, int windowHeight,
                                   bool launch = true);
  // Lets go of a render started ahead that no window took (the launch opened something else).
  static void forgetAhead();
  // Whether a render started ahead has finished and waits for its window.
  static bool renderedAhead();
  // Whether a render started ahead (finished or not) waits for its window.
  static bool aheadWaiting() { return aheadSlot() != nullptr; }
  // Whether the render waiting for its window was started by the launch.
  static bool aheadWaitingForLaunch();
  // For tests and diagnostics: the pictures of first sheets the process holds (rendered ahead, on their
  // way back from a render, or shown); none once every painting has handed over or gone.
  static int picturesHeld();

  // Stands over the stage's content (the drawing), below the stage's other overlays.
  FirstSheetPaint(Gtk::Overlay& stage, MessageRouter& messages);
  ~FirstSheetPaint();
  FirstSheetPaint(const FirstSheetPaint&) = delete;
  FirstSheetPaint& operator=(const FirstSheetPaint&) = delete;

  // Told the zoom the sheet is painted at (the engine's measure: stage pixels to the sheet's point), for
  // the status band to show until the engine tells its own.
  std::function<void(double zoom)> onZoom;
  // Told the sheet strip's rows as the file gives them: with the sheet painted (the first pages read),
  // then once every page is read; no rows when the engine then cannot open the file.
  std::function<void(const filesheets::Rows& rows)> onSheets;

  // Paints the first sheet of `file`; `insets` tells what the floating panels cover of the stage.
  void start(const std::filesystem::path& file, std::function<firstsheet::Insets()> insets);
  // The engine shows the document now (or could not): the native sheet goes after the next frame.
  void finish();

  // For tests and diagnostics: the painting stands over the stage; a sheet is painted; where it stood
  // in the last frame drawn (kept once the painting has gone).
  bool showing() const { return shown_; }
  bool painted() const { return picture_ != nullptr; }
  const Cairo::RefPtr<Cairo::ImageSurface>& picture() const { return picture_; }
  std::optional<firstsheet::Frame> frame() const { return drawnFrame_; }
  Gtk::Widget& widget() { return area_; }
  // The renders this painting asked for itself (none when one rendered ahead fitted its stage), and
  // whether it took one rendered ahead.
  int rendersAsked() const { return rendersAsked_; }
  bool tookRenderAhead() const { return tookAhead_; }

 private:
  struct Shared;
  struct Ahead;
  // The one render started ahead that no painting has taken yet.
  static std::shared_ptr<Ahead>& aheadSlot();
  void render();
  // Takes a finished render: shows it, and renders again should the stage have another size now.
  void took(FirstSheetRendered& result);
  void tellZoom();
  // Hands a render finished on another thread back to its painting, on the main thread.
  static void handBack(std::weak_ptr<Shared> weak, FirstSheetRendered* done);
  // Hands every page of the file, read after the first ones, back to its painting on the main thread.
  static void handBackSheets(std::weak_ptr<Shared> weak, filesheets::Report sheets);
  // Tells the strip the rows of every page once they are read.
  void moreSheets(const filesheets::Report& sheets);
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
  void remove();
  void rememberStage();

  Gtk::Overlay& stage_;
  Gtk::DrawingArea area_;
  std::shared_ptr<Shared> shared_;
  Subscription messages_;
  std::optional<std::filesystem::path> file_;
  std::function<firstsheet::Insets()> insets_;
  bool shown_ = false;
  bool finishing_ = false;
  // The sheet's size in points as shown, and its picture with the stage size it was rendered for.
  double sheetWidth_ = 0, sheetHeight_ = 0;
  Cairo::RefPtr<Cairo::ImageSurface> picture_;
  int renderedWidth_ = 0, renderedHeight_ = 0, renderedScale_ = 0;
  std::optional<firstsheet::Frame> drawnFrame_;
  int rendering_ = 0;  // the request being rendered (0: none)
  int requests_ = 0;
  int rendersAsked_ = 0;
  // The painting took a render started ahead of its window, and one of a launch's window.
  bool tookAhead_ = false;
  bool fromAhead_ = false;
  // The strip was told the file's rows.
  bool sheetsShown_ = false;
};

}  // namespace quova
