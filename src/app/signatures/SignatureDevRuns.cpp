/*
 * Places a signature or a stamp by sending a script with its arguments to the engine, then reports
 * the outcome on stderr. The outcome arrives in a callback, which also decides the exit code. Once
 * its flag is found, runSignature ends the program itself on success and on failure; runStamp does
 * so only on failure.
 */
#include "app/signatures/SignatureDevRuns.hpp"

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "app/signatures/SignatureRender.hpp"
#include "core/signatures/SignatureMenu.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "core/signatures/Stamps.hpp"

namespace quova::SignatureDevRuns {

namespace {

constexpr std::string_view kDevRunInk = "#1F3FAF";

// A string value wins even when an error came with it; a value of another type without an error
// prints as "?".
std::string devRunAnswer(const std::optional<Json>& value, const std::optional<std::string>& error) {
  if (value && value->is_string()) return value->get<std::string>();
  if (error) return *error;
  return "?";
}

}  // namespace

bool runSignature(Doc& doc) {
  AppServices& app = doc.app();
  const LaunchArgs& args = app.args();
  if (!args.has("--signature")) return false;
  const std::string name = SignatureMenu::signerName(args);
  const std::string face = SignatureRender::defaultFace();
  // No picture comes back for a name that is blank once trimmed, or when drawing or encoding
  // fails.
  auto picture = SignatureRender::renderTyped(name, face, SignatureRender::colourOf(kDevRunInk));
  if (!picture) {
    std::fprintf(stderr, "[signature] render failed\n");
    app.terminate(1);
    // Still true: the flag was there and the run has been dealt with.
    return true;
  }
  // The ink stored in the entry is the constant the picture was drawn with, so both must change
  // together.
  Json entry = Signatures::entry(name, picture->png, picture->aspect, "typed", false, kDevRunInk);
  Json arguments = {{"entry", std::move(entry)}, {"flatten", args.has("--flatten")}};
  // The callback holds the services by plain pointer, so they must outlive the pending call.
  AppServices* appPtr = &app;
  doc.pageAsync(std::string(SignatureMenu::devScript), arguments,
                [appPtr, face](std::optional<Json> value, std::optional<std::string> error) {
                  std::fprintf(stderr, "[signature] %s face %s\n", devRunAnswer(value, error).c_str(), face.c_str());
                  appPtr->terminate(value && value->is_string() && !error ? 0 : 1);
                });
  return true;
}

void runStamp(AppServices& app, const PageAsync& pageAsync, const std::string& name) {
  Json arguments = Stamps::selfTestArguments(name, app.args().after("--stampstyle"));
  AppServices* appPtr = &app;
  pageAsync(std::string(Stamps::selfTestScript), arguments,
            [appPtr](std::optional<Json> value, std::optional<std::string> error) {
              // Some failures come back as ordinary strings, so the text is tested as well as the
              // error; the wording below has to match the script's.
              const std::string answer = devRunAnswer(value, error);
              std::fprintf(stderr, "[stamp] %s\n", answer.c_str());
              // A placed stamp was saved, and the save's message ends the run; anything else ends it here.
              if (error || !value || !value->is_string() || answer.starts_with("no stamp named") || answer == "not placed")
                appPtr->terminate(1);
            });
}

}  // namespace quova::SignatureDevRuns
