// Keeping secrets out of core dumps: both programs call this first thing in main.
#pragma once

namespace vorn::platform {

// Turns core dumps off for this process and its children (core size limit 0, not dumpable),
// so that a crash never writes key passwords or decrypted text to disk. Not dumpable also
// keeps other processes of the same user from attaching to read its memory. Best effort:
// failures are ignored, the program runs on.
void DisableCoreDumps();

}  // namespace vorn::platform
