/*
 * Builds the descriptor of a one-message proto3 file in memory, without running protoc, and zips
 * its serialized set together with a manifest naming the main message.
 */
#pragma once

#include <google/protobuf/descriptor.pb.h>

#include <filesystem>

#include "support/ZipFixture.h"

namespace support {

// Writes a schema bundle whose main message "t.Point" has the one string field "name" (1).
inline void writePointBundle(const std::filesystem::path& zip) {
    google::protobuf::FileDescriptorProto file;
    file.set_name("t/point.proto");
    file.set_package("t");
    file.set_syntax("proto3");
    auto* message = file.add_message_type();
    message->set_name("Point");
    auto* field = message->add_field();
    field->set_name("name");
    field->set_number(1);
    field->set_type(google::protobuf::FieldDescriptorProto::TYPE_STRING);
    field->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
    google::protobuf::FileDescriptorSet set;
    *set.add_file() = file;
    // "t.Point" is the package "t" joined to the message name "Point", so renaming either above
    // means changing the manifest too.
    writeZip(zip, {{"META-INF/layer.manifest.json", R"({"id":"p","main":{"message":"t.Point"}})", std::nullopt},
                   {"META-INF/layer.fds", set.SerializeAsString(), std::nullopt}});
}

}  // namespace support
