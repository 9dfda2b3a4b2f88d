#pragma once
// How the process's heap gives freed memory back to the system.
//
// The C library's allocator serves large blocks (over 128 KiB) with a mapping of their own, given back
// when freed, but each such block freed raises that bound to its own size (up to 32 MiB) and the bound
// for trimming the heap's top with it (up to 64 MiB). The program passes many large blocks that live
// briefly — the document's reads, the engine's messages, the pictures of sheets and thumbnails — so
// after a document is open the bound is high and tens of MiB freed stay in the heap for good.
// `keepBoundsFixed` keeps both bounds where they start, so a large block goes back to the system when
// freed and a heap whose top is free is trimmed, for as long as the program runs.
namespace quova::HeapRelease {

// The size from which a block has a mapping of its own, and the free top of the heap it is trimmed at.
inline constexpr unsigned long kLargeBlockBytes = 128 * 1024;

// Fixes the bounds; called first thing in main, before any thread starts. False when the allocator
// refused (another allocator than the C library's).
bool keepBoundsFixed();

}  // namespace quova::HeapRelease
