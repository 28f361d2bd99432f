#include "platform/cli/commands/catalog/layer/stream/StreamPut.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/runtime/FailureText.h"
#include "base/runtime/Runtime.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/PartitionOptions.h"
#include "platform/cli/commands/catalog/layer/stream/StreamInput.h"
#include "platform/cli/commands/catalog/layer/stream/StreamOptions.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

namespace fs = std::filesystem;
namespace client = data::client;
namespace engine = data::client::engine;
using client::facade::NewPartition;

namespace {

// File names compared position by position by their upper-case forms; a name that ends first comes first.
bool fileNameBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

void StreamPut::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareCatLayer(options, catLayer_);
    declareStreamInput(options, inputPath_, delimiter_, limit_);
    declareEncode(options, codec_);
}

ClientConfigurationMode StreamPut::getClientConfigurationMode() const {
    return codecClientMode(local_, codec_);
}

std::vector<NewPartition> StreamPut::generatePendingPartitions(ExecutionContext& context,
                                                               const std::string& layerId) const {
    std::vector<NewPartition> partitions;
    if (inputPath_) {
        std::vector<fs::path> files = StreamInput::regularFiles(*inputPath_);
        std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return fileNameBefore(base::fs::utf8FromPath(a.filename()), base::fs::utf8FromPath(b.filename()));
        });
        if (limit_ && files.size() > static_cast<std::size_t>(*limit_)) files.resize(static_cast<std::size_t>(*limit_));
        for (const fs::path& file : files) {
            NewPartition partition;
            partition.partition = base::fs::utf8FromPath(file.filename());
            partition.layer = layerId;
            partition.data = NewPartition::FileBlob{file};
            partitions.push_back(std::move(partition));
        }
        return partitions;
    }
    // The line's bytes are taken as UTF-8 and published unchanged: no character is replaced.
    const std::string line = StreamInput::readFirstLine(context.input());
    std::vector<std::string> pieces = StreamInput::split(line, *delimiter_);
    if (limit_ && pieces.size() > static_cast<std::size_t>(*limit_)) pieces.resize(static_cast<std::size_t>(*limit_));
    for (const std::string& piece : pieces) {
        const auto* begin = reinterpret_cast<const std::byte*>(piece.data());
        NewPartition partition;
        partition.partition = UUIDUtil::randomUUID();
        partition.layer = layerId;
        partition.data = NewPartition::ByteArrayData{
            std::make_shared<const client::facade::newpartition::Bytes>(begin, begin + piece.size())};
        partitions.push_back(std::move(partition));
    }
    return partitions;
}

std::string StreamPut::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string layerId = catLayer_.at(1);
    zri::ZriUtil::validateLocal(catalog, local_);
    StreamInput::validateDelimiter(inputPath_, delimiter_);

    base::runtime::Runtime& runtime = context.supplyActorSystem()->runtime();
    auto& dataClient = DataClientSettingsHelper::getDataClient(context);
    const client::Settings settings = DataClientSettingsHelper::getSettings(context, dataClient);
    DataCommandUtil::checkIfCatalogExists(*dataClient.adminApi(settings), catalog, context.console().format());
    engine::WriteEngineFacade writeEngine = engine::DataEngine::get(runtime).writeEngine(catalog, settings);

    // One converter for the run (the bundle is read or downloaded once); it converts file contents as well as the
    // pieces of standard input, so no unconverted JSON reaches a protobuf layer.
    engine::EncoderPtr encoder;
    if (codec_.active) {
        std::optional<fs::path> schema;
        if (codec_.pathToSchema) schema = base::fs::pathFromUtf8(*codec_.pathToSchema);
        encoder = client::converters::ProtobufPartitionConverter::forCodec(schema, catalog, settings, runtime);
    }
    std::vector<NewPartition> partitions = generatePendingPartitions(context, layerId);

    try {
        writeEngine.publish(std::make_shared<engine::NewPartitionList>(std::move(partitions)), encoder).get();
    } catch (...) {
        throw std::runtime_error("Publish partitions data has failed. " +
                                 base::runtime::failureText(MainHelper::getRootCause(std::current_exception())));
    }
    return "Publishing of partitions to " + layerId + " layer completed";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
