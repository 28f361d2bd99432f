#pragma once

namespace ostrel::platform::data::client::converters::protobuf {

// Sets the protobuf library up, once, before its first use: runs its static initialisers, which the binary holds
// back from start-up (base/runtime/HeldInitialisers.h), and turns its own log lines off: its failures reach us as
// results and are thrown with their text, and nothing may be written into the console output.
void startProtobuf();

}  // namespace ostrel::platform::data::client::converters::protobuf
