#pragma once
// The overlay self-test ("--overlay SPEC.json [--out PATH]", off with "--compare"): once the document
// shows its sheets, the spec goes through one Overlay Pages run of it (plain, cancelled while it renders,
// or with its points through the Pick Points window first), then "[overlay] <report JSON>" is written on
// standard error and the process ends with status 0. An inserted overlay with "--out" saves the
// document first. "[overlay] can't read <path>" (a spec that is not a JSON object, or a pick run beyond
// the Pick Points window's limits), "[split] gave up waiting" and "[overlay] timed out" (90 s) end with
// status 2. QUOVA_OVERLAY_PICK_SHOT captures the Pick Points window of a pick run. Run it on a copy.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace OverlaySelfTestRun {

// False, doing nothing, unless "--overlay" names a spec; else starts the run.
bool devLaunch(Doc& doc);

}  // namespace OverlaySelfTestRun
}  // namespace quova
