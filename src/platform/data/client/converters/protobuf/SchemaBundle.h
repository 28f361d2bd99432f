#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zri/ZRI.h"

// A schema bundle: a zip archive holding "META-INF/layer.manifest.json" (the main message's name) and
// "META-INF/layer.fds" (a FileDescriptorSet with the main message's file and all it imports), and the message
// descriptors built from it.
namespace ostrel::platform::data::client::converters::protobuf {

class PartitionDescriptorHolder;
using PartitionDescriptorHolderPtr = std::shared_ptr<const PartitionDescriptorHolder>;

// The message types of one bundle. Failures are std::invalid_argument; the requirement checks' messages begin with
// "requirement failed: ".
class PartitionDescriptorHolder {
public:
    static constexpr const char* kManifestEntry = "META-INF/layer.manifest.json";
    static constexpr const char* kDescriptorSetEntry = "META-INF/layer.fds";
    // The longest chain of imports accepted below one file.
    static constexpr std::size_t kMaxImportDepth = 100;

    virtual ~PartitionDescriptorHolder() = default;

    // The main message's descriptor; every file of the set is built on the first call of this or `descriptors`.
    virtual const google::protobuf::Descriptor* mainDescriptor() const = 0;
    // Every top-level message of every file of the set, in set order and declaration order.
    virtual const std::vector<const google::protobuf::Descriptor*>& descriptors() const = 0;
    // An empty message of `descriptor` (one of this holder's), to parse into.
    virtual std::unique_ptr<google::protobuf::Message> newMessage(
        const google::protobuf::Descriptor* descriptor) const = 0;

    // The holder of the bundle bytes. `catalog` and `layer`, when both are given, end every error of the archive,
    // manifest and descriptor set with " for <catalog>:<layer>". Nothing is built yet.
    static PartitionDescriptorHolderPtr apply(std::span<const std::byte> bundle,
                                              const std::optional<zri::ZRI>& catalog = std::nullopt,
                                              const std::optional<std::string>& layer = std::nullopt);
    // The holder of a bundle file; std::invalid_argument when it cannot be read.
    static PartitionDescriptorHolderPtr apply(const std::filesystem::path& schemaZip);

    // The main message's full name: the string under "message" inside the only "main" member, both at any depth.
    static std::string findMainMessage(std::string_view manifest);
    // The descriptor set in protobuf wire form.
    static google::protobuf::FileDescriptorSet findDescriptors(std::span<const std::byte> bytes);
};

class PartitionDescriptorHolderImpl final : public PartitionDescriptorHolder {
public:
    PartitionDescriptorHolderImpl(google::protobuf::FileDescriptorSet fileDescriptors, std::string messageClassName);
    ~PartitionDescriptorHolderImpl() override;

    const google::protobuf::FileDescriptorSet& fileDescriptors() const { return fileDescriptors_; }
    const std::string& messageClassName() const { return messageClassName_; }

    const google::protobuf::Descriptor* mainDescriptor() const override;
    const std::vector<const google::protobuf::Descriptor*>& descriptors() const override;
    std::unique_ptr<google::protobuf::Message> newMessage(
        const google::protobuf::Descriptor* descriptor) const override;

    // By the two fields.
    bool operator==(const PartitionDescriptorHolderImpl& other) const;

private:
    struct Built;
    const Built& built() const;

    google::protobuf::FileDescriptorSet fileDescriptors_;
    std::string messageClassName_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Built> built_;  // set once, under the lock, when every file is built
};

}  // namespace ostrel::platform::data::client::converters::protobuf
