/*
 * Converts payloads between protobuf wire form and JSON text. A partition converter asks its
 * function for the descriptor holder of the partition's layer and builds a short-lived blob
 * converter around it for one payload. The factories differ in that function: it yields one bundle
 * file for all layers, or one bundle per schema name, in both cases through a cache that the
 * function owns and that lives as long as it does. Decoding goes from bytes to message, JSON, tree
 * and laid-out text; encoding checks the text, then goes through the message to bytes.
 */
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"

#include <google/protobuf/util/json_util.h>

#include <boost/json.hpp>
#include <cstdint>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "base/fs/Utf8Path.h"
#include "base/text/Utf8.h"
#include "platform/data/client/converters/protobuf/ProtobufJsonLayout.h"
#include "platform/data/client/converters/protobuf/ProtobufLogging.h"
#include "platform/data/client/converters/protobuf/schema/SchemaDownloader.h"
#include "platform/data/client/facade/DataClientExt.h"

namespace ostrel::platform::data::client::converters {

namespace pb = google::protobuf;
using protobuf::PartitionDescriptorHolder;
using protobuf::PartitionDescriptorHolderPtr;

namespace {

// Holders by key, each made once; callers asking while it is made wait for it. A failure is handed to every caller
// waiting for it and forgotten, so the next request makes it again.
class HolderCache {
public:
    // The first caller for a key stores a future and becomes the owner; later callers find that
    // future and block on it. The owner calls make without the lock, so a slow download for one
    // key does not hold up callers of another. make must not ask for its own key, as it would wait
    // for itself for ever.
    template <class Make>
    PartitionDescriptorHolderPtr get(const std::string& key, Make make) {
        std::promise<PartitionDescriptorHolderPtr> promise;
        std::shared_future<PartitionDescriptorHolderPtr> result;
        bool owner = false;
        {
            // Lookup and insertion share one lock; otherwise two callers could both miss the key
            // and both make the holder.
            std::lock_guard lock(mutex_);
            if (auto found = entries_.find(key); found != entries_.end()) {
                result = found->second;
            } else {
                result = promise.get_future().share();
                entries_.emplace(key, result);
                owner = true;
            }
        }
        if (owner) {
            try {
                promise.set_value(make());
            } catch (...) {
                {
                    // The entry goes before the waiters are woken. In the other order, a waiter
                    // that retried at once could still find the old future and get the same
                    // failure again.
                    std::lock_guard lock(mutex_);
                    entries_.erase(key);
                }
                promise.set_exception(std::current_exception());
            }
        }
        // Returns the holder or rethrows the failure, for the owner as for those who waited.
        return result.get();
    }

private:
    std::mutex mutex_;
    // Entries that succeeded are never removed, so the map grows to one holder per distinct key.
    std::map<std::string, std::shared_future<PartitionDescriptorHolderPtr>> entries_;
};

// Whether containers nest more than `limit` levels below the top-level value (strings skipped).
bool nestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The top-level container counts as one, hence the + 1: with a limit of 100, 101 open
            // containers pass and the 102nd is refused.
            if (++depth > limit + 1) return true;
        } else if ((c == '}' || c == ']') && depth > 0) {
            // A stray closing bracket must not take the unsigned depth below zero. Whether
            // brackets match is left to the JSON parser.
            --depth;
        }
    }
    return false;
}

Bytes toBytes(std::string_view text) {
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return Bytes(begin, begin + text.size());
}

// Reads from the stream's current position and uses the stream up, so a partition holding a stream
// gives its text only once unless the stream is rewound.
std::string readAll(std::istream& in) {
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::invalid_argument("Cannot read the data to encode");
    return text;
}

// The whole payload as text.
std::string payloadText(const facade::NewPartition::Blob& data) {
    // Missing bytes, a missing stream and a missing source all count as empty text, while a file
    // that cannot be opened is an error. The last branch takes every alternative not named before
    // it, so a new kind of data would land there.
    return std::visit(
        [](const auto& blob) -> std::string {
            using T = std::decay_t<decltype(blob)>;
            if constexpr (std::is_same_v<T, facade::NewPartition::ByteArrayData>) {
                if (!blob.bytes) return {};
                return std::string(reinterpret_cast<const char*>(blob.bytes->data()), blob.bytes->size());
            } else if constexpr (std::is_same_v<T, facade::NewPartition::FileBlob>) {
                std::ifstream in(blob.file, std::ios::binary);
                if (!in)
                    throw std::invalid_argument("Cannot read the file " + base::fs::utf8FromPath(blob.file) +
                                                " to encode");
                return readAll(in);
            } else if constexpr (std::is_same_v<T, facade::NewPartition::InputStreamData>) {
                if (!blob.stream) return {};
                return readAll(*blob.stream);
            } else {
                std::string text;
                if (!blob.source) return text;
                // The source is drained chunk by chunk until it yields nothing, and all of it is
                // held in memory.
                while (auto chunk = blob.source->next()) {
                    text.append(reinterpret_cast<const char*>(chunk->data()), chunk->size());
                }
                return text;
            }
        },
        data);
}

}  // namespace

ProtobufBlobConverter::ProtobufBlobConverter(PartitionDescriptorHolderPtr partitionDescriptorHolder)
    : holder_(std::move(partitionDescriptorHolder)) {
    // Tests the member and not the parameter, which the move above has emptied.
    if (!holder_) throw std::invalid_argument("requirement failed: partitionDescriptorHolder cannot be null");
}

std::string ProtobufBlobConverter::decode(std::span<const std::byte> bytes) const {
    // Has to come before anything that touches protobuf, and so before the holder is asked for its
    // descriptor.
    protobuf::startProtobuf();
    const pb::Descriptor* main = holder_->mainDescriptor();
    holder_->descriptors();  // every type of the bundle resolves inside an Any
    const auto message = holder_->newMessage(main);
    // ParseFromArray takes an int, so the size is tested first; a larger one would be changed by
    // the cast and the wrong length parsed.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        throw std::invalid_argument("The data is not a " + main->full_name() + " message in protobuf wire form");
    }
    pb::util::JsonPrintOptions options;
    options.always_print_primitive_fields = true;
    std::string json;
    if (const auto status = pb::util::MessageToJsonString(*message, &json, options); !status.ok()) {
        throw std::invalid_argument("Cannot print the " + main->full_name() +
                                    " message as JSON: " + std::string(status.message()));
    }
    boost::json::parse_options parse;
    // Boost.JSON stops at 32 levels by default, while protobuf by default parses messages nested
    // up to 100 deep, and lists of messages add array levels on top.
    parse.max_depth = 4096;
    boost::system::error_code ec;
    // The tree serves only to lay the text out anew. 64-bit integers are strings in it already, so
    // they lose no digits on the way.
    const boost::json::value tree = boost::json::parse(json, ec, {}, parse);
    if (ec)
        throw std::invalid_argument("Cannot lay out the JSON of the " + main->full_name() +
                                    " message: " + ec.message());
    return protobuf::layOutJson(tree, main);
}

std::vector<std::byte> ProtobufBlobConverter::encode(std::string_view text) const {
    protobuf::startProtobuf();
    const pb::Descriptor* main = holder_->mainDescriptor();
    holder_->descriptors();
    if (!base::text::isValidUtf8(text)) throw std::invalid_argument("The JSON text to encode is not valid UTF-8");
    // Tested before the text reaches the protobuf parser, so input nested too deeply is refused
    // here with the limit in the message.
    if (nestsDeeperThan(text, kMaxJsonDepth)) {
        throw std::invalid_argument("The JSON text to encode nests deeper than " + std::to_string(kMaxJsonDepth) +
                                    " levels");
    }
    const auto message = holder_->newMessage(main);
    pb::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    if (const auto status =
            pb::util::JsonStringToMessage(pb::StringPiece(text.data(), text.size()), message.get(), options);
        !status.ok()) {
        throw std::invalid_argument("Cannot encode the JSON text as a " + main->full_name() +
                                    " message: " + std::string(status.message()));
    }
    std::string wire;
    // The message is written whole or not at all: on failure the partial text in wire is dropped
    // with the exception.
    if (!message->SerializeToString(&wire)) {
        throw std::invalid_argument("Cannot write the " + main->full_name() + " message in protobuf wire form");
    }
    return toBytes(wire);
}

ProtobufPartitionConverter::ProtobufPartitionConverter(DescriptorHolderFunction getPartitionDescriptorHolder)
    : getPartitionDescriptorHolder_(std::move(getPartitionDescriptorHolder)) {
    // An empty function is refused at construction; otherwise it would only show as a
    // bad_function_call at the first partition.
    if (!getPartitionDescriptorHolder_) {
        throw std::invalid_argument("requirement failed: getPartitionDescriptorHolder cannot be null");
    }
}

std::shared_ptr<ProtobufPartitionConverter> ProtobufPartitionConverter::fromSchemaZip(
    const std::filesystem::path& schemaZip) {
    // Shared because std::function needs a copyable callable and the cache, with its mutex, cannot
    // be copied. Copies of the function thus use the same holders.
    auto cache = std::make_shared<HolderCache>();
    return std::make_shared<ProtobufPartitionConverter>([cache, schemaZip](const std::string&) {
        // The key is the same for each layer, so the cache keeps one holder and the layer does not
        // matter. The file is opened on first use, so a bad path fails at the first conversion and
        // not here. The inner lambda may borrow the path because get() runs it before returning.
        return cache->get(std::string(), [&schemaZip] { return PartitionDescriptorHolder::apply(schemaZip); });
    });
}

std::shared_ptr<ProtobufPartitionConverter> ProtobufPartitionConverter::forCatalog(const zri::ZRI& catalog,
                                                                                   LayerSchemaName schemaName,
                                                                                   LayerBundleDownload download) {
    if (!schemaName || !download) throw std::invalid_argument("requirement failed: download cannot be null");
    auto cache = std::make_shared<HolderCache>();
    return std::make_shared<ProtobufPartitionConverter>(
        [cache, catalog, schemaName = std::move(schemaName), download = std::move(download)](const std::string& layer) {
            // The schema name is looked up on each call, even when the holder is cached, since it
            // is the key. Layers a and b with the same schema share one holder: if a comes first,
            // only download("a") runs, and an error from the bundle names a.
            return cache->get(schemaName(layer), [&] {
                const auto bundle = download(layer);
                return PartitionDescriptorHolder::apply(bundle, catalog, layer);
            });
        });
}

std::shared_ptr<ProtobufPartitionConverter> ProtobufPartitionConverter::forCatalog(const zri::ZRI& catalog,
                                                                                   const Settings& settings,
                                                                                   base::runtime::Runtime& system) {
    using protobuf::schema::SchemaDownloader;
    // The lambdas keep this pointer, so the runtime must outlive the converter; catalog and
    // settings are copied into them.
    base::runtime::Runtime* runtime = &system;
    return forCatalog(
        catalog,
        [catalog, settings, runtime](const std::string& layer) {
            const auto configuration =
                facade::DataClientExt::get(*runtime).fetchCatalogConfiguration(catalog, settings);
            return SchemaDownloader::getLayerSchema(configuration, layer).zri.toString();
        },
        [catalog, settings, runtime](const std::string& layer) {
            return SchemaDownloader::download(catalog, layer, settings, *runtime);
        });
}

std::shared_ptr<ProtobufPartitionConverter> ProtobufPartitionConverter::forCodec(
    const std::optional<std::filesystem::path>& pathToSchema, const zri::ZRI& catalog, const Settings& settings,
    base::runtime::Runtime& system) {
    // A given file wins, and catalog, settings and runtime are then not used at all.
    if (pathToSchema) return fromSchemaZip(*pathToSchema);
    return forCatalog(catalog, settings, system);
}

Bytes ProtobufPartitionConverter::decode(const StoredPartition& partition, const Bytes& payload) const {
    // The first partition of a layer may wait here while the bundle is fetched and parsed. After
    // that, building the converter costs little, as it only shares the cached holder.
    const ProtobufBlobConverter converter(getPartitionDescriptorHolder_(layerOf(partition)));
    return toBytes(converter.decode(payload));
}

facade::NewPartition ProtobufPartitionConverter::encode(const facade::NewPartition& partition) const {
    const ProtobufBlobConverter converter(getPartitionDescriptorHolder_(partition.layer));
    // Copying the whole partition first carries over each field but the data, including fields
    // added to the type later.
    facade::NewPartition encoded = partition;
    // Whatever kind the data was, it ends as a byte array. The text is read from the original
    // before the copy's data is replaced.
    encoded.data = facade::NewPartition::ByteArrayData{
        std::make_shared<const facade::newpartition::Bytes>(converter.encode(payloadText(partition.data)))};
    return encoded;
}

// Each call builds a converter with its own cache, so a decoder and an encoder made for the same
// catalog each fetch the bundles they need.
std::shared_ptr<PartitionDecoder> DefaultPartitionDecoders::protobufPartitionDecoder(const zri::ZRI& catalog,
                                                                                     const Settings& settings,
                                                                                     base::runtime::Runtime& system) {
    return ProtobufPartitionConverter::forCatalog(catalog, settings, system);
}

std::shared_ptr<PartitionEncoder> DefaultPartitionEncoders::protobufPartitionEncoder(const zri::ZRI& catalog,
                                                                                     const Settings& settings,
                                                                                     base::runtime::Runtime& system) {
    return ProtobufPartitionConverter::forCatalog(catalog, settings, system);
}

}  // namespace ostrel::platform::data::client::converters
