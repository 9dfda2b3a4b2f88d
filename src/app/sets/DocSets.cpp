#include "app/sets/DocSets.hpp"

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "app/shell/AppServices.hpp"
#include "core/sets/SetListing.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/welcome/Recents.hpp"
#include "platform/files/RecentsServices.hpp"

namespace fs = std::filesystem;

namespace quova {

class DocSets::Window : public SetsDocument {
 public:
  explicit Window(Doc& doc) : doc_(doc) {}

  std::optional<fs::path> file() const override { return doc_.url(); }
  void open(const fs::path& file) override { doc_.open(file); }
  void setOpened(const std::vector<fs::path>& files, const fs::path& folder) override {
    doc_.sidebar().setFiles(SetListing::entries(files, folder), doc_.url());
    // With the sheets in the strip under the drawing the side pane is closed: it slides out to show the
    // set's files.
    if (!files.empty()) doc_.layout().revealSidebarForSearch();
    RecentsServices::shared().noteSet(folder, static_cast<std::int64_t>(files.size()));
  }
  bool save() override { return doc_.save(); }
  void engineEdited() override { doc_.engineEdited(); }
  void call(const std::string& js) override { doc_.call(js); }
  std::string documentURL(const fs::path& file) override {
    return DocumentSchemeHandler::url(doc_.schemes().registerFile(file));
  }
  void alert(const std::string& title, const std::string& detail) override { doc_.alert(title, detail); }
  void ask(const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
           std::function<void(std::size_t)> done) override {
    SheetQuestion::ask(doc_, title, detail, buttons, std::move(done));
  }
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

DocSets::DocSets(Doc& doc)
    : window_(std::make_unique<Window>(doc)), set_(std::make_unique<WindowSet>(*window_, doc.messages())) {}

DocSets::~DocSets() = default;

}  // namespace quova
