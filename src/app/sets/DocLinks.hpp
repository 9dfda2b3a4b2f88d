#pragma once
// Following links between sheets (SheetLinks) in a document window: it sees the window through
// LinksDocument. One per document window, made and released with it.
#include <memory>

namespace quova {

class Doc;
class SheetLinks;

class DocLinks {
 public:
  explicit DocLinks(Doc& doc);
  ~DocLinks();
  DocLinks(const DocLinks&) = delete;
  DocLinks& operator=(const DocLinks&) = delete;

  SheetLinks& links() { return *links_; }

 private:
  class Window;
  std::unique_ptr<Window> window_;
  std::unique_ptr<SheetLinks> links_;
};

}  // namespace quova
