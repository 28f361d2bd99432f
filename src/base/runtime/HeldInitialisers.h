#pragma once

namespace base::runtime {

// Runs, once, the static initialisers that the binary's link holds back from start-up: the protobuf library's
// (registering its own descriptors builds indexes that a command without protobuf payloads never reads), yaml-cpp's
// and pugixml's. Call it before the first use of such a library; it returns once they have run, on whichever thread
// came first. In a program linked without holding any back it does nothing.
void runHeldInitialisers();

}  // namespace base::runtime
