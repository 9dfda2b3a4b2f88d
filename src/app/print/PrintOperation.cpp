/*
 * Prints a finished PDF copy through the print dialog, into a file or quietly to a named printer.
 * run opens the copy with poppler, turns the request into GTK settings and a page setup, and then
 * either starts GTK's print operation or leaves the job to printQuiet, which looks for the printer
 * and draws the pages itself. Both ways end in printOperationFinish, which acts once, removes the
 * copy and calls done. The callbacks share one PrintRun, which lives until the last of them lets
 * go. done may be called before run returns, as it is for an unreadable copy.
 */
#include "app/print/PrintOperation.hpp"

#include <gtk/gtkunixprint.h>
#include <poppler.h>

#include <memory>
#include <system_error>

#include "core/print/PrintDevLines.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/print/CupsPrinters.hpp"

namespace fs = std::filesystem;

namespace quova::PrintOperation {

namespace {

void printOperationRemove(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// The page as poppler shows it (turned by its rotation), and its rotation as far as the crop box tells.
PrintPageBox printOperationBox(PopplerPage* page) {
  double w = 0, h = 0;
  poppler_page_get_size(page, &w, &h);
  PopplerRectangle crop{};
  poppler_page_get_crop_box(page, &crop);
  // Absolute differences, so the order of the box's corners does not matter.
  const double cw = std::abs(crop.x2 - crop.x1), ch = std::abs(crop.y2 - crop.y1);
  // A crop box of 612 by 792 shown as 792 by 612 counts as turned and gives {612, 792, 90}. A half
  // turn keeps the sides and a square page looks the same either way, so both give 0; a turn of
  // 270 gives 90 too.
  const bool turned = std::abs(cw - ch) > 0.5 && std::abs(w - ch) < 0.5 && std::abs(h - cw) < 0.5;
  return turned ? PrintPageBox{cw, ch, 90} : PrintPageBox{w, h, 0};
}

Gtk::PaperSize printOperationPaper(const PrintInfo& info) {
  // GTK's custom paper needs a name, so a paper without one gets a fixed name; the size is passed
  // in points.
  const std::string name = info.paperName.value_or("quova-paper");
  return Gtk::PaperSize(name, name, info.paper.width, info.paper.height, Gtk::Unit::POINTS);
}

// One operation in progress, held by its own signal handlers until it is done.
struct PrintRun {
  // The operation's done handler holds this run and the run holds the operation. Resetting this
  // field breaks that cycle, so each ending of an operation has to do it.
  Glib::RefPtr<Gtk::PrintOperation> operation;
  // Owned by the run and released in its destructor; the drawing callbacks use it until then.
  PopplerDocument* document = nullptr;
  Request request;
  std::function<void(const Outcome&)> done;
  bool finished = false;
  ~PrintRun() {
    if (document) g_object_unref(document);
  }
};

void printOperationFinish(const std::shared_ptr<PrintRun>& run, Outcome outcome) {
  // An ending can be reported from more than one place, such as the done signal and the result of
  // the run call. The first one counts and the later ones do nothing.
  if (run->finished) return;
  run->finished = true;
  // Removed before done is called, so a caller must read what it needs from the copy before it
  // starts the operation.
  printOperationRemove(run->request.copy);
  // Moved out of the run, so that what the callback captured is released when this function
  // returns.
  auto done = std::move(run->done);
  if (done) done(outcome);
}


// A quiet job goes to its printer as a print job of its own: GTK's print operation never picks a
// virtual printer (its "Print to File") without the dialog. The printer is looked for for at most
// `printOperationFindSeconds`; a printer that does not turn up fails the job instead of holding it.
constexpr guint printOperationFindSeconds = 15;

struct PrintQuietJob {
  std::shared_ptr<PrintRun> run;
  Glib::RefPtr<Gtk::PrintSettings> settings;
  Glib::RefPtr<Gtk::PageSetup> setup;
  bool fit = true;
  bool turns = false;
  // Set by whichever comes first, the printer or the timeout; the other then leaves the job alone.
  bool started = false;
  // The id of the waiting timeout, 0 when none is pending.
  guint timeout = 0;
};

void printQuietDraw(PrintQuietJob& q, cairo_surface_t* surface) {
  PopplerDocument* document = q.run->document;
  const int pages = poppler_document_get_n_pages(document);
  GtkPageSetup* setup = q.setup->gobj();
  // GTK gives the paper's sides with the orientation applied: paper of 612 by 792 set to landscape
  // is 792 wide.
  const double pw = gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS);
  const double ph = gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS);
  const double left = gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS);
  const double top = gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS);
  // What the margins leave free: a width of 612 with 18 on either side gives 576.
  const double aw = pw - left - gtk_page_setup_get_right_margin(setup, GTK_UNIT_POINTS);
  const double ah = ph - top - gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_POINTS);
  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < pages; ++i) {
    PopplerPage* page = poppler_document_get_page(document, i);
    if (!page) continue;
    double w = 0, h = 0;
    poppler_page_get_size(page, &w, &h);
    cairo_save(cr);
    // A page turned to the paper's way when the choices auto-rotate.
    const bool turn = q.turns && (w > h) != (pw > ph);
    // Moves the origin to the paper's top right corner and turns the axes by a quarter, so a page
    // point (x, y) lands at (pw - y, x). On paper 612 wide the page's origin comes to (612, 0),
    // and its x axis runs down the sheet.
    if (turn) {
      cairo_translate(cr, pw, 0);
      cairo_rotate(cr, G_PI / 2);
    }
    // Along the turned axes the sides change places: paper of 612 by 792 offers 792 by 612.
    const double fullW = turn ? ph : pw, fullH = turn ? pw : ph;
    const double ox = q.fit ? (turn ? top : left) : 0, oy = q.fit ? (turn ? left : top) : 0;
    const double areaW = q.fit ? (turn ? ah : aw) : fullW, areaH = q.fit ? (turn ? aw : ah) : fullH;
    const PrintPlacement at = PrintJob::place(w, h, areaW, areaH, q.fit);
    // Clipped to the area before the page is moved and scaled, so a page larger than the area is
    // cut at its edge and does not run into the margins.
    cairo_rectangle(cr, ox, oy, areaW, areaH);
    cairo_clip(cr);
    cairo_translate(cr, ox + at.x, oy + at.y);
    cairo_scale(cr, at.scale, at.scale);
    poppler_page_render_for_printing(page, cr);
    // Restored before the page is put out, so that the turn, clip and scale do not carry over to
    // the next page.
    cairo_restore(cr);
    cairo_show_page(cr);
    g_object_unref(page);
  }
  cairo_destroy(cr);
}

using PrintQuietHeld = std::shared_ptr<PrintQuietJob>;

// A heap copy of the holder for a GLib callback, and its release.
gpointer printQuietHold(const PrintQuietHeld& q) { return new PrintQuietHeld(q); }
void printQuietRelease(gpointer data) { delete static_cast<PrintQuietHeld*>(data); }
PrintQuietJob& printQuietOf(gpointer data) { return **static_cast<PrintQuietHeld*>(data); }

void printQuietSend(const PrintQuietHeld& q, GtkPrinter* printer) {
  GtkPrintJob* job = gtk_print_job_new(q->run->request.title.c_str(), printer, q->settings->gobj(), q->setup->gobj());
  GError* error = nullptr;
  cairo_surface_t* surface = gtk_print_job_get_surface(job, &error);
  // Without a surface nothing can be drawn, so the job ends here. The error is freed only after
  // the outcome has taken its message.
  if (!surface) {
    printOperationFinish(q->run, Outcome{false, false, 0, error ? error->message : "The printer could not take the job."});
    if (error) g_error_free(error);
    g_object_unref(job);
    return;
  }
  printQuietDraw(*q, surface);
  // Finishing the surface writes out what is still pending; the job's data is complete only after
  // that, so it comes before the send.
  cairo_surface_finish(surface);
  gtk_print_job_send(
      job,
      [](GtkPrintJob*, gpointer data, const GError* sent) {
        // Called when the sending has ended, with an error or null. Until then the held job keeps
        // the document and the request alive.
        auto& quiet = printQuietOf(data);
        const int pages = poppler_document_get_n_pages(quiet.run->document);
        printOperationFinish(quiet.run, sent ? Outcome{false, false, 0, sent->message} : Outcome{true, false, pages, {}});
      },
      printQuietHold(q), printQuietRelease);
  g_object_unref(job);
}

void printQuiet(const std::shared_ptr<PrintRun>& run, Glib::RefPtr<Gtk::PrintSettings> settings,
                Glib::RefPtr<Gtk::PageSetup> setup, bool fit, bool turns) {
  auto q = std::make_shared<PrintQuietJob>(PrintQuietJob{run, std::move(settings), std::move(setup), fit, turns});
  // Started before the printers are listed, so that a printer found at once already has a timeout
  // to cancel.
  q->timeout = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, printOperationFindSeconds,
      [](gpointer data) -> gboolean {
        auto& quiet = printQuietOf(data);
        // The source ends with this call, so its id is forgotten and cannot be removed a second
        // time.
        quiet.timeout = 0;
        if (!quiet.started) {
          // Set before finishing, so a printer that turns up later is ignored.
          quiet.started = true;
          printOperationFinish(quiet.run, Outcome{false, false, 0,
                                                  "The printer \u201c" + quiet.run->request.info.printer +
                                                      "\u201d isn't available."});
        }
        return G_SOURCE_REMOVE;
      },
      printQuietHold(q), printQuietRelease);
  // The last argument, FALSE, makes the call return without waiting for all printers; they may be
  // reported later from the main loop. The callback returns TRUE to stop the listing and FALSE to
  // see the next printer.
  gtk_enumerate_printers(
      [](GtkPrinter* printer, gpointer data) -> gboolean {
        auto& quiet = printQuietOf(data);
        if (quiet.started) return TRUE;
        // The name has to match exactly.
        if (quiet.run->request.info.printer != gtk_printer_get_name(printer)) return FALSE;
        quiet.started = true;
        // Removing the timeout releases its hold on the job; the listing's own hold keeps the job
        // alive here.
        if (quiet.timeout) g_source_remove(quiet.timeout);
        quiet.timeout = 0;
        // Sent on a later turn, outside the enumeration.
        struct Found {
          PrintQuietHeld q;
          GtkPrinter* printer;
        };
        // The idle call gets its own hold on the job and a reference to the printer, because those
        // of the listing may be gone when it runs. Both are released in its destroy function.
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer d) -> gboolean {
              auto* found = static_cast<Found*>(d);
              printQuietSend(found->q, found->printer);
              return G_SOURCE_REMOVE;
            },
            new Found{*static_cast<PrintQuietHeld*>(data), GTK_PRINTER(g_object_ref(printer))},
            [](gpointer d) {
              auto* found = static_cast<Found*>(d);
              g_object_unref(found->printer);
              delete found;
            });
        return TRUE;
      },
      printQuietHold(q), printQuietRelease, FALSE);
}

}  // namespace

Glib::RefPtr<Gtk::PrintSettings> sharedSettings() {
  // Filled once, on the first call: a default printer changed later in the print system is not
  // picked up here.
  static Glib::RefPtr<Gtk::PrintSettings> settings = [] {
    auto s = Gtk::PrintSettings::create();
    if (auto name = CupsPrinters::list().defaultName) s->set_printer(*name);
    return s;
  }();
  return settings;
}

Glib::RefPtr<Gtk::PageSetup> sharedPageSetup() {
  static Glib::RefPtr<Gtk::PageSetup> setup = Gtk::PageSetup::create();
  return setup;
}

PrintInfo sharedInfo() {
  PrintInfo info;
  info.printer = sharedSettings()->get_printer();
  auto setup = sharedPageSetup();
  const double w = setup->get_paper_width(Gtk::Unit::POINTS), h = setup->get_paper_height(Gtk::Unit::POINTS);
  // Right and top are kept as positions from the left and bottom edges, not as margins: paper of
  // 612 by 792 with margins of 18 gives left 18, right 594, bottom 18 and top 774. Without a
  // usable size the defaults of PrintInfo stay.
  if (w > 0 && h > 0) {
    info.paper.width = w;
    info.paper.height = h;
    info.paper.left = setup->get_left_margin(Gtk::Unit::POINTS);
    info.paper.bottom = setup->get_bottom_margin(Gtk::Unit::POINTS);
    info.paper.right = w - setup->get_right_margin(Gtk::Unit::POINTS);
    info.paper.top = h - setup->get_top_margin(Gtk::Unit::POINTS);
  }
  return info;
}

void run(const Request& request, Gtk::Window* parent, std::function<void(const Outcome&)> done) {
  auto job = std::make_shared<PrintRun>();
  job->request = request;
  job->done = std::move(done);
  // A PDF is exported beside the chosen file and replaces it whole only once it is written: a failed or
  // cancelled export leaves what was there.
  std::optional<fs::path> exportTo;
  if (request.saveTo) {
    const fs::path target = *request.saveTo;
    const fs::path part = PrintDevLines::partName(target);
    exportTo = part;
    // Wraps the caller's callback before the copy is opened, so even an unreadable copy passes
    // through here. An export that worked but could not be moved into place turns into a failure,
    // and after any failure the partial file is discarded.
    job->done = [target, part, done = std::move(job->done)](const Outcome& ended) {
      Outcome outcome = ended;
      if (outcome.ok && !PrintDevLines::replace(part, target))
        outcome = Outcome{false, false, 0, "The PDF could not be put in place of \u201c" + target.filename().string() + "\u201d."};
      if (!outcome.ok) PrintDevLines::discard(part);
      if (done) done(outcome);
    };
  }
  GCharPtr uri(g_filename_to_uri(request.copy.c_str(), nullptr, nullptr));
  job->document = uri ? poppler_document_new_from_file(uri.get(), nullptr, nullptr) : nullptr;
  const int pages = job->document ? poppler_document_get_n_pages(job->document) : 0;
  // Checked before any GTK object is made, so an unreadable or empty copy ends without a dialog.
  if (!job->document || pages < 1) {
    printOperationFinish(job, Outcome{false, false, 0, std::string(unreadableCopy)});
    return;
  }

  const PrintInfo& info = request.info;
  // A copy of the shared settings, so that this job's printer, number of copies and orientation do
  // not leak into the next one.
  auto settings = Glib::wrap(gtk_print_settings_copy(sharedSettings()->gobj()));
  if (!info.printer.empty()) settings->set_printer(info.printer);
  settings->set_n_copies(info.copies);
  auto setup = Gtk::PageSetup::create();
  setup->set_paper_size(printOperationPaper(info));
  setup->set_left_margin(info.paper.left, Gtk::Unit::POINTS);
  setup->set_bottom_margin(info.paper.bottom, Gtk::Unit::POINTS);
  // Turns the position back into a margin: 612 - 594 = 18.
  setup->set_right_margin(info.paper.width - info.paper.right, Gtk::Unit::POINTS);
  setup->set_top_margin(info.paper.height - info.paper.top, Gtk::Unit::POINTS);
  PopplerPage* first = poppler_document_get_page(job->document, 0);
  // The first page and the choices decide the orientation. When they give no answer, the one in
  // the job's settings is used.
  const auto landscape = PrintJob::landscape(request.choices, first ? std::optional(printOperationBox(first)) : std::nullopt);
  if (first) g_object_unref(first);
  const auto orientation = landscape.value_or(info.landscape) ? Gtk::PageOrientation::LANDSCAPE : Gtk::PageOrientation::PORTRAIT;
  // Given to the page setup and the settings alike, so the two do not contradict each other.
  setup->set_orientation(orientation);
  settings->set_orientation(orientation);
  if (exportTo) {
    settings->set(GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    GCharPtr out(g_filename_to_uri(exportTo->c_str(), nullptr, nullptr));
    if (out) settings->set(GTK_PRINT_SETTINGS_OUTPUT_URI, out.get());
  }

  auto op = Gtk::PrintOperation::create();
  job->operation = op;
  op->set_print_settings(settings);
  op->set_default_page_setup(setup);
  // One printed page for each page of the copy; the handlers below get an index from 0 and use it
  // as poppler's page index.
  op->set_n_pages(pages);
  op->set_unit(Gtk::Unit::POINTS);
  op->set_job_name(request.title);
  op->set_embed_page_setup(true);
  if (exportTo) op->set_export_filename(exportTo->string());
  const bool fit = request.choices.scale == PrintChoices::Scale::fit;
  const bool turns = PrintJob::autoRotates(request.choices);
  // A page fitted goes into the imageable area; one at 1:1 is centred on the whole paper, so that a tile
  // (composed with the paper's margins) lands where it was composed for.
  op->set_use_full_page(!fit);
  // These handlers belong to the operation that the run owns, so they hold the run weakly. Only
  // the done handler holds it strongly, which keeps the run alive while the operation goes on
  // after this function has returned.
  std::weak_ptr<PrintRun> weak = job;

  op->signal_request_page_setup().connect(
      [weak, turns](const Glib::RefPtr<Gtk::PrintContext>&, int index, const Glib::RefPtr<Gtk::PageSetup>& pageSetup) {
        auto held = weak.lock();
        if (!held || !turns) return;
        PopplerPage* page = poppler_document_get_page(held->document, index);
        if (!page) return;
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        g_object_unref(page);
        // Decided for each page on its own: 792 by 612 gives landscape, and a square page gives
        // portrait.
        pageSetup->set_orientation(w > h ? Gtk::PageOrientation::LANDSCAPE : Gtk::PageOrientation::PORTRAIT);
      });
  op->signal_draw_page().connect([weak, fit](const Glib::RefPtr<Gtk::PrintContext>& context, int index) {
    auto held = weak.lock();
    if (!held) return;
    PopplerPage* page = poppler_document_get_page(held->document, index);
    if (!page) return;
    double w = 0, h = 0;
    poppler_page_get_size(page, &w, &h);
    auto cr = context->get_cairo_context();
    // The context's size is the imageable area, or the whole paper when full page is set, so the
    // same call serves both ways of scaling.
    const PrintPlacement at = PrintJob::place(w, h, context->get_width(), context->get_height(), fit);
    cr->save();
    cr->rectangle(0, 0, context->get_width(), context->get_height());
    cr->clip();
    cr->translate(at.x, at.y);
    cr->scale(at.scale, at.scale);
    poppler_page_render_for_printing(page, cr->cobj());
    cr->restore();
    g_object_unref(page);
  });
  // The copy is let go once the operation has finished with it, whichever way it ended.
  op->signal_done().connect([job, pages](Gtk::PrintOperation::Result result) {
    Outcome outcome;
    if (result == Gtk::PrintOperation::Result::APPLY) {
      outcome = Outcome{true, false, pages, {}};
    } else if (result == Gtk::PrintOperation::Result::CANCEL) {
      outcome = Outcome{false, true, 0, {}};
    } else if (result == Gtk::PrintOperation::Result::ERROR) {
      GError* error = nullptr;
      if (job->operation) gtk_print_operation_get_error(job->operation->gobj(), &error);
      outcome = Outcome{false, false, 0, error ? error->message : "The print system could not print the copy."};
      if (error) g_error_free(error);
    } else {
      // Any other result is no ending: the copy stays and nothing is reported yet.
      return;
    }
    // Signal handlers hold the run; they are let go on a later turn, after this one returns.
    auto operation = job->operation;
    // Marks the run as finished, so the check after the run call does not report the same error
    // again.
    printOperationFinish(job, outcome);
    Glib::signal_idle().connect_once([operation, job] { job->operation.reset(); });
  });

  if (request.quiet && !request.saveTo) {
    // The quiet way does not use the operation. Dropping it here, and the local pointer on return,
    // frees its handlers and their hold on the run; the quiet job's callbacks keep the run alive
    // from then on.
    job->operation.reset();
    printQuiet(job, settings, setup, fit, turns);
    return;
  }
  Gtk::PrintOperation::Action action = Gtk::PrintOperation::Action::PRINT_DIALOG;
  if (request.saveTo) action = Gtk::PrintOperation::Action::EXPORT;
  else if (request.quiet) action = Gtk::PrintOperation::Action::PRINT;
  op->set_show_progress(request.quiet);
  // Only the dialog may go on after run returns, and its end then comes through the done signal.
  // An export is finished within the call.
  op->set_allow_async(action == Gtk::PrintOperation::Action::PRINT_DIALOG);
  Gtk::PrintOperation::Result result;
  try {
    result = parent ? op->run(action, *parent) : op->run(action);
  } catch (const Glib::Error& e) {
    printOperationFinish(job, Outcome{false, false, 0, e.what()});
    job->operation.reset();
    return;
  }
  // Covers an error result for which the done handler has not ended the run; otherwise the copy
  // would stay and the caller would wait for ever.
  if (result == Gtk::PrintOperation::Result::ERROR && !job->finished) {
    printOperationFinish(job, Outcome{false, false, 0, "The print system could not print the copy."});
    job->operation.reset();
  }
}

}  // namespace quova::PrintOperation
