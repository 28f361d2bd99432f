#pragma once

namespace ostrel::platform::data::client::converters::protobuf {

// Turns the protobuf library's own log lines off, once: its failures reach us as results and are thrown with their
// text, and nothing may be written into the console output.
void quietProtobufLogs();

}  // namespace ostrel::platform::data::client::converters::protobuf
