#pragma once
// The text recognition self-test of a launch ("--ocr <options JSON>"): once the document has loaded it
// reads the sheets the engine proposes (the regular recognition run, without its panel), runs the check
// script in the drawing with the options as named arguments, keeps the sidecar (or, with "embed", has
// the engine save the file), prints "[ocr] <summary JSON>" and ends the application normally. A run
// that hangs ends with "[ocr] hard timeout" after 140 s.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace OcrSelfTestRun {

// Does nothing without "--ocr" followed by its options; answers whether the run started.
bool devLaunch(Doc& doc);

}  // namespace OcrSelfTestRun
}  // namespace quova
