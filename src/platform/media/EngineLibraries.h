#pragma once

// Start-up checks of the engines' native libraries: each throws with a reason when its library
// cannot serve (too old, or its plugins missing), so the start-up log says which engine is out.

namespace quorvel::EngineLibraries {

void initMpv();
void initVlc();

}  // namespace quorvel::EngineLibraries
