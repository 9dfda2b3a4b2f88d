/*
 * Starts one overlay render in the document's engine and deals with its answer. run() enters a
 * progress panel, which doubles as the mark of a running render, sends the spec off and returns.
 * The answer arrives later in a callback that closes the panel, clears the mark and reports to
 * `done`, or else by alert or standard error.
 */
#include "app/compare/OverlayRun.hpp"

#include <cstdio>
#include <memory>

#include "app/compare/CompareDocuments.hpp"
#include "app/compare/CompareProgress.hpp"
#include "app/document/Doc.hpp"
#include "core/compare/OverlayPages.hpp"

namespace quova::OverlayRun {

bool running(const Doc& doc) { return CompareDocuments::overlayPanel(doc) != nullptr; }

void run(Doc& doc, Json spec, const std::optional<std::filesystem::path>& saveTo, Done done) {
  if (running(doc)) return;
  std::optional<std::string> out;
  if (saveTo) {
    const std::string id = doc.schemes().registerFile(*saveTo);
    doc.schemes().exportTarget = *saveTo;
    out = DocumentSchemeHandler::url(id);
  }
  spec = OverlayPages::renderSpec(std::move(spec), out);
  auto progress = std::make_shared<OverlayProgress>(doc);
  // From here running() is true, so another run() for this document returns early until
  // endOverlay().
  CompareDocuments::startOverlay(doc, progress);
  progress->showLater();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(std::string(OverlayPages::renderBody()), Json{{"spec", spec.dump()}},
                [weak, progress, saveTo, done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) {
                  progress->close();
                  // The document is held weakly: if it is gone by now, the panel is closed and
                  // nothing is reported.
                  auto held = weak.lock();
                  if (!held) return;
                  // A render that ended before writing lets go of the target it set.
                  if (saveTo && held->schemes().exportTarget == *saveTo) held->schemes().exportTarget.reset();
                  if (CompareDocuments::overlayPanel(*held) == progress) CompareDocuments::endOverlay(*held);
                  std::optional<Json> result;
                  if (value && value->is_string()) {
                    // The answer is JSON text inside a JSON string. Parsing without exceptions
                    // turns broken text into a discarded value, which is no object, so `result`
                    // stays empty.
                    Json parsed = Json::parse(value->get<std::string>(), nullptr, false);
                    if (parsed.is_object()) result = std::move(parsed);
                  }
                  if (done) {
                    done(std::move(result), std::move(error));
                    return;
                  }
                  if (error) {
                    if (!OverlayPages::cancelledError(*error)) held->alert(std::string(OverlayPages::failureMessage), *error);
                    return;
                  }
                  if (saveTo) std::fprintf(stderr, "%s\n", OverlayPages::savedLine(*saveTo).c_str());
                });
}

}  // namespace quova::OverlayRun
