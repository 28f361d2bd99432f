// Schema bundles: zip bytes (or, on a first byte of 1, the bytes of a descriptor set) are read into a holder and its
// message descriptors built; every refusal is std::invalid_argument, and a bundle that builds decodes zero bytes to
// JSON.
#include <boost/json.hpp>
#include <stdexcept>

#include "FuzzSupport.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"
#include "platform/data/client/converters/protobuf/SchemaBundle.h"

namespace {

using ostrel::platform::data::client::converters::ProtobufBlobConverter;
using ostrel::platform::data::client::converters::protobuf::PartitionDescriptorHolder;
using ostrel::platform::data::client::converters::protobuf::PartitionDescriptorHolderImpl;
using ostrel::platform::data::client::converters::protobuf::PartitionDescriptorHolderPtr;

PartitionDescriptorHolderPtr holderOf(std::string_view input) {
    const auto bytes = std::as_bytes(std::span(input.data(), input.size()));
    if (input.empty() || input.front() != '\x01') return PartitionDescriptorHolder::apply(bytes);
    auto set = PartitionDescriptorHolder::findDescriptors(bytes.subspan(1));
    std::string main = "none.None";
    if (set.file_size() > 0 && set.file(0).message_type_size() > 0) {
        const auto& file = set.file(0);
        main = (file.package().empty() ? "" : file.package() + ".") + file.message_type(0).name();
    }
    return std::make_shared<PartitionDescriptorHolderImpl>(std::move(set), main);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto holder = holderOf(qev::fuzz::asText(data, size));
        const auto* main = holder->mainDescriptor();
        FUZZ_CHECK(main != nullptr, "no main descriptor");
        FUZZ_CHECK(!holder->descriptors().empty(), "no descriptors beside the main one");
        const std::string text = ProtobufBlobConverter(holder).decode({});
        boost::system::error_code ec;
        boost::json::parse(text, ec);  // an object, or a well-known type's own form (a timestamp's string)
        FUZZ_CHECK(!ec, "decoded defaults are no JSON: " + text);
    } catch (const std::invalid_argument&) {
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
