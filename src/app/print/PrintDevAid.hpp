#pragma once
// The developer runs of printing: "--printcompose <options>" composes a print copy from the engine
// options given, "--printjob <choices>" composes the copy of the choices and prints it with the print
// operation; both into the file after "--out", which is replaced, never deleted first. A red cloud is
// put on sheet 1 first, so that the copy carries a markup. Each run writes "[print] …" lines to the
// standard error stream (with the pictures of a copy as pictures, one line each) and quits.
namespace quova {

class Doc;

namespace PrintDevAid {

// Starts the run when the launch asks for one with "--out"; whether it did.
bool run(Doc& doc);
// "--printtest": the red cloud is put on sheet 1 and the engine makes the print copy of every sheet;
// "[print] copy at <path>: <n> pages, <size> bytes" (or "[print] failed <error>"), then the application quits.
void printTest(Doc& doc);

}  // namespace PrintDevAid

}  // namespace quova
