#pragma once
// The DXF export run ("--dxf PATH", with "--dxf-all" for every sheet, "--dxf-layers subject" for one
// layer per subject and "--dxf-probe"): once the document shows its first sheet it exports as the
// save dialog would, without dialog, question or alert. "--dxf-probe" first puts a 10 ft length and
// the text box "DXF probe: Room 101" on sheet 1 and prints "[dxf] probe <JSON>" (or the error: a sheet
// without a scale still exports). Each file written prints its "[dxf] wrote …" line; a failure prints
// "[dxf] error …". The engine's model goes to "<PATH>.model.json" unless the engine failed. The
// application ends 0.2 s later: status 0, or 1 after an error.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace DxfRun {

// False, doing nothing, unless "--dxf" is followed by a path; else starts the run on this document.
bool run(Doc& doc);

}  // namespace DxfRun
}  // namespace quova
