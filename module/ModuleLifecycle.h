#pragma once
// Load and unload of the module: the load sequence, the start-up block,
// LibExit's releases and the finalisations at unload.

namespace vx::module {

void load();      // library constructor
void unload();    // library destructor
void startUp();   // the start-up block
void libExit();   // frees the shared objects

}  // namespace vx::module
