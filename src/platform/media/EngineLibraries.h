#pragma once

// Start-up checks of the engines' native libraries: each throws with a reason when its library
// cannot serve (too old), so the start-up log says which engine is out. They are quick: nothing
// the first screen does not need is loaded here.

namespace quorvel::EngineLibraries {

void initMpv();
void initVlc();

}  // namespace quorvel::EngineLibraries
