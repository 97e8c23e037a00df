// Work the user waits on in a window (a listing, a search, a whole-disk job) runs on worker
// threads; those threads yield the processor to the window's own thread, so the window keeps
// painting and answering while every core is busy.
#pragma once

namespace qm {

// Lowers the calling thread's scheduling priority a few steps; threads it starts afterwards
// inherit it. Best effort: a system that refuses leaves the thread as it was.
void yieldToInterface();

}  // namespace qm
