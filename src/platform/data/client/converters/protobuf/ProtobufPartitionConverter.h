#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime/Runtime.h"
#include "platform/data/client/converters/PartitionConverter.h"
#include "platform/data/client/converters/protobuf/SchemaBundle.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

// Protobuf payloads shown as JSON text (--decode) and written from JSON text (--encode), through the message types
// of a schema bundle. Failures are std::invalid_argument: the bundle's and the download's errors unchanged, the
// protobuf parsers' errors with their own words.
//
// A command with an active codec builds one converter for its run and hands it to the engine:
//     auto converter = ProtobufPartitionConverter::forCodec(codec.pathToSchema, catalog, settings, runtime);
// It converts every partition of the run; each bundle is read (or downloaded) and parsed once per converter.
namespace ostrel::platform::data::client::converters {

// One payload converted with one bundle's main message.
class ProtobufBlobConverter {
public:
    explicit ProtobufBlobConverter(protobuf::PartitionDescriptorHolderPtr partitionDescriptorHolder);

    // The wire form as JSON text (UTF-8): every field at its default printed too, JSON names, 64-bit integers as
    // strings, enums by name, fields in field-number order, two-blank pretty layout, "<>&='" escaped as \u00XX,
    // other characters as they are, no line end after the last "}". Zero bytes are the message at its defaults.
    std::string decode(std::span<const std::byte> bytes) const;
    // JSON text (UTF-8) as the wire form; members naming no field are dropped; nesting deeper than 100 levels,
    // text that is no UTF-8 and values that do not fit their fields are refused.
    std::vector<std::byte> encode(std::string_view text) const;

    static constexpr std::size_t kMaxJsonDepth = 100;

private:
    protobuf::PartitionDescriptorHolderPtr holder_;
};

class ProtobufPartitionConverter final : public PartitionConverter {
public:
    // The holder for a layer id.
    using DescriptorHolderFunction = std::function<protobuf::PartitionDescriptorHolderPtr(const std::string& layer)>;
    // The resource name of a layer's schema, and the bundle bytes of a layer of the catalog (downloaded through the
    // artifact service).
    using LayerSchemaName = std::function<std::string(const std::string& layer)>;
    using LayerBundleDownload = std::function<std::vector<std::byte>(const std::string& layer)>;

    explicit ProtobufPartitionConverter(DescriptorHolderFunction getPartitionDescriptorHolder);

    // Every layer converted with the main message of this one bundle file, read and parsed on first use.
    static std::shared_ptr<ProtobufPartitionConverter> fromSchemaZip(const std::filesystem::path& schemaZip);
    // Each layer converted with the bundle its schema names on the platform, downloaded and parsed on first use
    // and kept for the converter's life (one download per schema); a failed download is tried again next time.
    static std::shared_ptr<ProtobufPartitionConverter> forCatalog(const zri::ZRI& catalog, const Settings& settings,
                                                                  base::runtime::Runtime& system);
    // As forCatalog, with the schema lookup and the download given; the bundle's errors end with
    // " for <catalog>:<layer>".
    static std::shared_ptr<ProtobufPartitionConverter> forCatalog(const zri::ZRI& catalog, LayerSchemaName schemaName,
                                                                  LayerBundleDownload download);
    // What an active --decode or --encode gives: the file's converter when the codec names one, else the catalog's.
    static std::shared_ptr<ProtobufPartitionConverter> forCodec(
        const std::optional<std::filesystem::path>& pathToSchema, const zri::ZRI& catalog, const Settings& settings,
        base::runtime::Runtime& system);

    const DescriptorHolderFunction& getPartitionDescriptorHolder() const { return getPartitionDescriptorHolder_; }

    // The payload as JSON text in UTF-8.
    Bytes decode(const StoredPartition& partition, const Bytes& payload) const override;
    // The partition with its data (bytes, stream, file or source, read whole as UTF-8 JSON) converted into bytes;
    // the other fields unchanged.
    facade::NewPartition encode(const facade::NewPartition& partition) const override;

private:
    DescriptorHolderFunction getPartitionDescriptorHolder_;
};

// The converters of a catalog's layers, as the engine's interfaces.
struct DefaultPartitionDecoders {
    static std::shared_ptr<PartitionDecoder> protobufPartitionDecoder(const zri::ZRI& catalog, const Settings& settings,
                                                                      base::runtime::Runtime& system);
};
struct DefaultPartitionEncoders {
    static std::shared_ptr<PartitionEncoder> protobufPartitionEncoder(const zri::ZRI& catalog, const Settings& settings,
                                                                      base::runtime::Runtime& system);
};

}  // namespace ostrel::platform::data::client::converters
