/*
 * Connects the set feature, WindowSet, to a document window in both directions. Calls from
 * WindowSet go through the nested Window adapter, which implements SetsDocument on top of the Doc,
 * its sidebar, its markups list and the application's launch arguments. In the other direction,
 * the constructor puts two callbacks on the markups list that lead back into WindowSet. The
 * adapter refers to the Doc directly, while work that finishes later holds it weakly and is
 * dropped once the window is gone.
 */
#include "app/sets/DocSets.hpp"

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/revisions/DetectRevisionsRun.hpp"
#include "app/search/DocSearch.hpp"
#include "app/search/SetSearch.hpp"
#include "app/sheetindex/SheetIndexFlow.hpp"
#include "app/sets/SetProgress.hpp"
#include "app/sets/SetRenaming.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/SaveLog.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "core/sets/SetListing.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/welcome/Recents.hpp"
#include "platform/sync/SyncStore.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/files/RecentsServices.hpp"
#include "platform/process/StartupTiming.hpp"

namespace fs = std::filesystem;

namespace quova {

// Mostly plain forwarding; the methods with logic of their own deal with launch arguments, with
// reports, or with work that may outlast the window.
class DocSets::Window : public SetsDocument {
 public:
  explicit Window(Doc& doc) : doc_(doc) {}

  std::optional<fs::path> file() const override { return doc_.url(); }
  void open(const fs::path& file) override { doc_.open(file); }
  void afterNextOpen(std::function<void()> work) override { doc_.afterNextOpen(std::move(work)); }
  void showAndSelect(long long page, const std::vector<std::string>& ids) override {
    doc_.commands().showAndSelect(page, ids);
  }
  // The sidebar is filled before it is revealed, so it slides out with the new files already
  // listed. An empty set leaves the side pane as it is, but is still noted in the recents and
  // still starts the search readers.
  void setOpened(const std::vector<fs::path>& files, const fs::path& folder) override {
    doc_.sidebar().setFiles(SetListing::entries(files, folder), doc_.url());
    // With the sheets in the strip under the drawing the side pane is closed: it slides out to show the
    // set's files.
    if (!files.empty()) doc_.layout().revealSidebarForSearch();
    RecentsServices::shared().noteSet(folder, static_cast<std::int64_t>(files.size()));
    // A set opened is one a first search may read whole: its readers start now.
    doc_.search().setSearch().setOpened();
    StartupTiming::mark("set opened with " + std::to_string(files.size()) + " files");
  }
  bool save() override { return doc_.save(); }
  // The answer can arrive after the window has closed. In that case done is not called at all, so
  // a caller cannot rely on it for cleanup that must happen.
  void pageAsync(const std::string& body, const Json& arguments, AsyncDone done) override {
    std::weak_ptr<Doc> weak = doc_.weak_from_this();
    doc_.pageAsync(body, arguments, [weak, done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) {
      if (weak.lock()) done(std::move(value), std::move(error));
    });
  }
  bool dirty() const override { return doc_.isDirty(); }
  bool loaded() const override { return !doc_.pages().empty(); }
  long long pageIndex() const override { return doc_.pageIndex(); }
  // Does nothing for a window without a file. A page below 1 still reopens the file but sends no
  // goTo, so the view stays wherever the open leaves it.
  void reopenAt(long long page) override {
    auto file = doc_.url();
    if (!file) return;
    std::weak_ptr<Doc> weak = doc_.weak_from_this();
    // Registered before the open below, so that it is this open the callback waits for.
    doc_.afterNextOpen([weak, page] {
      if (auto doc = weak.lock(); doc && page >= 1) doc->call("window.quova.goTo(" + std::to_string(page) + ")");
    });
    doc_.open(*file);
  }
  // The entry carries the author name from the settings and this client's sync ID, and is marked
  // as "batch".
  void writeSaveLog(const fs::path& file, const std::string& modelText) override {
    SaveLog::Stamp stamp;
    stamp.by = Settings::authorName();
    stamp.client = SyncStore::clientID();
    SaveLog::write(file, modelText, std::string("batch"), stamp);
  }
  // Either one is enough: a set flag on the command line, or "--screenshot".
  bool quietReports() const override {
    return doc_.app().args().setFlag().has_value() || doc_.app().args().has("--screenshot");
  }
  // Returns null when a set flag is given without "--screenshot", so callers must cope with having
  // no sheet. With both arguments, or with neither, the sheet is made, shown and handed over; the
  // caller owns it from then on.
  std::unique_ptr<SetProgressSheet> showProgress(const SetProgressState& state, std::function<void()> cancel) override {
    const auto& args = doc_.app().args();
    if (args.setFlag() && !args.has("--screenshot")) return nullptr;
    auto sheet = std::make_unique<SetProgress>(doc_.window(), state, std::move(cancel));
    sheet->begin();
    return sheet;
  }
  void fileCounts(const std::map<std::string, long long>& counts) override {
    doc_.sidebar().setFileCounts(counts);
    StartupTiming::mark("set counts " + std::to_string(counts.size()) + " shown");
  }
  void noteSetMarkups(const fs::path& folder, long long total) override {
    RecentsServices::shared().noteSetMarkups(folder, static_cast<std::int64_t>(total));
  }
  bool listShowsSet() const override { return doc_.list().model().scope() == MarkupRowModel::Scope::set; }
  void showSetData(SetListData data) override { doc_.list().setSetData(std::move(data)); }
  void listWholeSet(std::function<void()> done) override {
    doc_.list().setScope(MarkupRowModel::Scope::set, std::move(done));
  }
  void listSort(const std::string& key) override { doc_.list().setSort(key); }
  void listWriteCSV(const std::string& path, ListWritten done) override { doc_.list().writeCSV(path, std::move(done)); }
  void listWriteXlsx(const std::string& path, bool sheetPerGroup, std::optional<std::string> summary,
                     ListWritten done) override {
    doc_.list().writeXlsx(path, sheetPerGroup, std::move(summary), std::move(done));
  }
  Json listGroupReport() const override { return doc_.list().groupHeaderReport(); }
  // The environment variable counts only together with "--screenshot". A variable that is set but
  // empty gives an empty string, which is not the same as no value.
  std::optional<std::string> screenshotSetAid() const override {
    const char* aid = g_getenv("QUOVA_SCREENSHOT_SET");
    if (!aid || !doc_.app().args().has("--screenshot")) return std::nullopt;
    return std::string(aid);
  }
  // No value means that the application was not started with a set flag. Otherwise the result
  // holds the flag, the values belonging to it and the full argument list.
  std::optional<SetRun> setRun() const override {
    const auto& args = doc_.app().args();
    auto flag = args.setFlag();
    if (!flag) return std::nullopt;
    return SetRun{std::string(*flag), args.values(*flag), args.all()};
  }
  void detectRevisionsSet(const std::optional<std::string>& spec, std::function<void()> done) override {
    DetectRevisionsRun::devRunSet(doc_, spec, std::move(done));
  }
  void sheetIndexSet(const std::optional<std::string>& options, std::function<void()> done) override {
    SheetIndexFlow::devRun(doc_, options, std::move(done));
  }
  void followRename(const fs::path& folder, const std::vector<std::pair<fs::path, fs::path>>& moved) override {
    SetRenaming::follow(doc_.app(), folder, moved);
  }
  Json renameReport() const override { return SetRenaming::windowReport(doc_); }
  void engineEdited() override { doc_.engineEdited(); }
  void call(const std::string& js) override { doc_.call(js); }
  // The file is registered with the window's schemes first, and the URL is built from the ID this
  // returns; outputURL does the same for a file to be written.
  std::string documentURL(const fs::path& file) override {
    return DocumentSchemeHandler::url(doc_.schemes().registerInput(file));
  }
  std::string outputURL(const fs::path& file) override {
    return DocumentSchemeHandler::url(doc_.schemes().registerOutput(file));
  }
  std::vector<Json> columnDefs() const override { return doc_.mirror().columnDefs(); }
  // Replaces whatever receiver was there before, as the Doc has a single slot for it.
  void collectPrintCopies(std::function<void(const fs::path&)> receiver) override {
    doc_.printCopyReady = std::move(receiver);
  }
  std::optional<fs::path> privateFolder() const override { return PrivateTemp::folder(); }
  // Needs both a path after "--screenshot" and a sheet open over the window; without either it
  // does nothing.
  void captureSheet() override {
    auto out = doc_.app().args().after("--screenshot");
    Gtk::Window* shown = Sheet::shownBy(doc_.window());
    if (!out || !shown) return;
    std::string path = *out;
    // The sheet's picture goes beside the main one: "out.png" becomes "out-sheet.png", and a name
    // without ".png", such as "out", also becomes "out-sheet.png".
    if (auto at = path.rfind(".png"); at != std::string::npos) path.replace(at, 4, "-sheet.png");
    else path += "-sheet.png";
    auto texture = WidgetCapture::texture(*shown);
    if (!texture) return;
    texture->save_to_png(path);
    std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), texture->get_width(), texture->get_height());
  }
  void alert(const std::string& title, const std::string& detail) override { doc_.alert(title, detail); }
  void ask(const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
           std::function<void(std::size_t)> done) override {
    SheetQuestion::ask(doc_, title, detail, buttons, std::move(done));
  }
  // The work is dropped if the window closes before the time is up, so it may use the window
  // without checking for it again.
  void later(unsigned milliseconds, std::function<void()> work) override {
    std::weak_ptr<Doc> weak = doc_.weak_from_this();
    Glib::signal_timeout().connect_once(
        [weak, work = std::move(work)] {
          if (weak.lock()) work();
        },
        milliseconds);
  }
  bool unattended() const override { return doc_.app().args().has("--batchslip"); }
  void endRun(int status) override { doc_.app().terminate(status); }

 private:
  Doc& doc_;
};

// window_ is declared before set_ in the header, so the adapter is ready when WindowSet receives
// it and is destroyed after it. The Doc must already be owned by a shared_ptr here: otherwise
// weak_from_this gives an empty pointer and both list callbacks below would do nothing.
DocSets::DocSets(Doc& doc)
    : window_(std::make_unique<Window>(doc)), set_(std::make_unique<WindowSet>(*window_, doc.messages())) {
  doc.list().loadSet = [weak = doc.weak_from_this()](std::function<void(SetListData)> done) {
    if (auto doc = weak.lock()) doc->set().jobs().loadModels(nullptr, std::move(done));
  };
  doc.list().openAndReveal = [weak = doc.weak_from_this()](const std::string& file, long long page,
                                                            std::vector<std::string> ids) {
    if (auto doc = weak.lock()) doc->set().openAndReveal(file, page, std::move(ids));
  };
}

// Defined here because Window and WindowSet are incomplete types in the header, and unique_ptr
// needs the full type to delete them.
DocSets::~DocSets() = default;

}  // namespace quova
