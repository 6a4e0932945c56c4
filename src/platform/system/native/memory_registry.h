// The native build's registry lives in memory for the life of the process.
#pragma once

namespace tessel {

// Empties all three roots, for a test that starts from nothing.
void ResetMemoryRegistry();

}  // namespace tessel
