/*
 * Lets SheetLinks work on a document window without knowing Doc. The nested Window class
 * implements LinksDocument by passing calls on to the Doc it refers to, and the constructor hands
 * that adapter to SheetLinks together with the window's messages. The adapter holds a plain
 * reference, so the Doc must outlive this object.
 */
#include "app/sets/DocLinks.hpp"

#include <gio/gio.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "core/sets/SheetLinks.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace fs = std::filesystem;

namespace quova {

class DocLinks::Window : public LinksDocument {
 public:
  explicit Window(Doc& doc) : doc_(doc) {}

  std::optional<fs::path> file() const override { return doc_.url(); }
  bool dirty() const override { return doc_.isDirty(); }
  void saveThen(std::function<void()> work) override { doc_.saveThen(std::move(work)); }
  void open(const fs::path& file) override { doc_.open(file); }
  void afterNextOpen(std::function<void()> work) override { doc_.afterNextOpen(std::move(work)); }
  void call(const std::string& js) override { doc_.call(js); }
  void engineEdited() override { doc_.engineEdited(); }
  void alert(const std::string& title, const std::string& detail) override { doc_.alert(title, detail); }
  void ask(const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
           std::function<void(std::size_t)> done) override {
    SheetQuestion::ask(doc_, title, detail, buttons, std::move(done));
  }
  void openAddress(const std::string& uri) override {
    GErrorPtr error;
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, outParam(error));
    if (error) std::fprintf(stderr, "[page] could not open %s: %s\n", uri.c_str(), error->message);
  }

 private:
  Doc& doc_;
};

// window_ is declared before links_, so it exists when SheetLinks receives it and is destroyed
// after it. Swapping the two members in the header would break both.
DocLinks::DocLinks(Doc& doc)
    : window_(std::make_unique<Window>(doc)), links_(std::make_unique<SheetLinks>(*window_, doc.messages())) {}

DocLinks::~DocLinks() = default;

}  // namespace quova
