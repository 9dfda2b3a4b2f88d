#pragma once
// How a document window's panes follow its model mirror, and how the mirror reaches the engine.
#include <memory>

#include "core/document/EngineChannel.hpp"
#include "core/document/ModelPanes.hpp"

namespace quova {

class Doc;

// The document's engine as the mirror sees it; holds the Doc weakly.
class DocEngineChannel : public EngineChannel {
 public:
  explicit DocEngineChannel(std::weak_ptr<Doc> doc) : doc_(std::move(doc)) {}
  void call(const std::string& js) override;
  void evaluateText(const std::string& js, TextDone done) override;

 private:
  std::weak_ptr<Doc> doc_;
};

class DocPanes : public ModelPanes {
 public:
  explicit DocPanes(std::weak_ptr<Doc> doc) : doc_(std::move(doc)) {}
  void showSheetRows(const std::vector<SheetRow>& rows, const std::vector<double>& aspects) override;
  void markCurrentSheet() override;
  void showMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                   const std::vector<Json>& columns, const ListChange& changed) override;
  void showLoading(std::optional<std::pair<std::int64_t, std::int64_t>> progress) override;
  void selectInList(const std::vector<std::string>& ids) override;
  void updateInspector() override;
  void updateStatus() override;
  void inspectorColumns(const std::vector<Json>& columns) override;
  void firstSheetsKnown(std::size_t pageCount) override;
  void batchDocumentReady() override;
  void benchRefresh(const ModelRefreshReport& report) override;
  void benchPushBlock(std::size_t bytes, bool part, double t0, double t1) override;

 private:
  std::weak_ptr<Doc> doc_;
};

}  // namespace quova
