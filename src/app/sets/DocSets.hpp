#pragma once
// The set feature of a document window (WindowSet), wired to the window: it sees the window through
// SetsDocument. One per document window, made and released with it.
#include <memory>

namespace quova {

class Doc;
class WindowSet;

class DocSets {
 public:
  explicit DocSets(Doc& doc);
  ~DocSets();
  DocSets(const DocSets&) = delete;
  DocSets& operator=(const DocSets&) = delete;

  WindowSet& set() { return *set_; }

 private:
  class Window;
  std::unique_ptr<Window> window_;
  std::unique_ptr<WindowSet> set_;
};

}  // namespace quova
