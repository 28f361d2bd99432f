/*
 * Puts records on a stream layer from one of two inputs: the regular files found at the input
 * path, or the first line of the command's input, cut at the delimiter. executeVerbose checks the
 * delimiter, the catalog and the layer first, then looks up the service address and settles the
 * trace id, and only then reads records. PendingPartitions hands them out one by one whichever
 * input they come from, so a single loop checks the key, takes the digest and sends. A record that
 * fails ends the run, and the records sent before it stay sent.
 */
#include "platform/cli/commands/catalog/layer/stream/Ingest.h"

#include <openssl/evp.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/LookupUtils.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/stream/PartitionData.h"
#include "platform/cli/commands/catalog/layer/stream/StreamInput.h"
#include "platform/cli/commands/catalog/layer/stream/StreamOptions.h"
#include "platform/cli/ingestion/api/IngestionApi.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

namespace fs = std::filesystem;
namespace client = data::client;

namespace {

// Takes the whole file into memory. Whatever goes wrong is raised under one message, with the
// actual cause nested below it.
std::vector<std::byte> readFile(const fs::path& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("Cannot open " + base::fs::utf8FromPath(file));
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("Cannot read " + base::fs::utf8FromPath(file));
        const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
        return std::vector<std::byte>(begin, begin + bytes.size());
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Error while reading partitions"));
    }
}

// A value sent as a header: a line break or other control character would start a header of its own.
void checkHeaderValue(const std::string& what, const std::string& value) {
    for (const char c : value) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would read as -61 and be refused as less
        // than 0x20; as unsigned char it is 195 and passes. A tab (0x09) is refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            throw std::invalid_argument("The " + what + " [" + value + "] holds a control character");
    }
}

// The records of the run, produced one at a time: a file is read only when its record is asked for.
class PendingPartitions {
public:
    PendingPartitions(std::vector<fs::path> files, std::optional<std::int32_t> limit)
        : files_(std::move(files)), limit_(limit) {}
    // No limit is set here: executeVerbose has already cut the records to it.
    explicit PendingPartitions(std::vector<PartitionData> records) : records_(std::move(records)), fromFiles_(false) {}

    // Gives the next record, or nothing at the end. The limit is tested before a file is opened,
    // so a limit of 0 reads none. With a limit of 1 and the files a (empty), b and c, a is read
    // and passed over, b is returned and c stays unopened.
    std::optional<PartitionData> next() {
        if (limit_ && given_ >= static_cast<std::size_t>(*limit_)) return std::nullopt;
        if (!fromFiles_) {
            if (index_ >= records_.size()) return std::nullopt;
            ++given_;
            return std::move(records_[index_++]);
        }
        while (index_ < files_.size()) {
            const fs::path& file = files_[index_++];
            std::vector<std::byte> data = readFile(file);
            // Empty files are skipped and do not count towards the limit.
            if (data.empty()) continue;
            ++given_;
            return PartitionData{base::fs::utf8FromPath(file.filename()), std::move(data)};
        }
        return std::nullopt;
    }

private:
    std::vector<fs::path> files_;
    std::vector<PartitionData> records_;
    bool fromFiles_ = true;
    std::optional<std::int32_t> limit_;
    std::size_t index_ = 0;
    // Falls behind index_ once an empty file was passed over, so the limit has to be compared with
    // this count.
    std::size_t given_ = 0;
};

}  // namespace

void Ingest::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareCatLayer(options, catLayer_);
    declareStreamInput(options, inputPath_, delimiter_, limit_);
    options.option("--billing-tag", billingTag_)
        .description("Billing tag (cost allocation tag) used with ingested messages");
    options.option("--x-ostrel-trace-id", xTraceId_)
        .description(
            "Trace ID used to mark this ingestion session (random UUID will be generated if this parameter is "
            "skipped)");
}

std::string Ingest::getDigest(const std::vector<std::byte>& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL sets the length to the bytes it wrote, 32 for SHA-256; the buffer has room for its
    // largest digest.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 algorithm is not supported");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits go first: 0x3F becomes "3f".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

std::string Ingest::executeVerbose(ExecutionContext& context) {
    StreamInput::validateDelimiter(inputPath_, delimiter_);
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string layerId = catLayer_.at(1);
    const std::string failure = "Failed to get " + context.console().format().formatZri(catalog) + " configuration";

    auto& dataClient = DataClientSettingsHelper::getDataClient(context);
    const client::Settings settings = DataClientSettingsHelper::getSettings(context, dataClient);
    const std::shared_ptr<client::facade::AdminApi> admin = dataClient.adminApi(settings);
    DataCommandUtil::checkIfCatalogExists(*admin, catalog, context.console().format());
    std::optional<client::model::CatalogConfiguration> configuration;
    try {
        configuration = admin->getConfiguration(catalog).get();
    } catch (...) {
        DataCommandUtil::checkPermissions(failure, std::current_exception(), catalog);
    }
    bool found = false;
    for (const auto& layer : configuration->layers) found = found || layer.id == layerId;
    // An unknown layer ends the run here, before the service lookup and before any record is read.
    if (!found) {
        throw std::invalid_argument("Layer [" + layerId + "] was not found in catalog configuration for catalog " +
                                    catalog.toString());
    }

    const std::string baseUrl = apiclient::LookupUtils::lookup("ingest", "v1", catalog.toString(), context);
    using ingestion::api::IngestionApi;
    const auto api = apiclient::restClient<apiclient::IngestionClientFactory, IngestionApi>(context, baseUrl);

    // One id serves the whole run, so it is checked once, before the first record is read.
    const std::string traceId = xTraceId_ ? *xTraceId_ : UUIDUtil::randomUUID();
    checkHeaderValue("trace id", traceId);

    std::optional<PendingPartitions> records;
    if (inputPath_) {
        // The limit goes along because only reading a file shows whether it is empty and does not
        // count.
        records.emplace(StreamInput::regularFiles(*inputPath_), limit_);
    } else {
        // The line's bytes are taken as UTF-8 and sent unchanged: no character is replaced.
        const std::string line = StreamInput::readFirstLine(context.input());
        std::vector<PartitionData> pieces;
        for (const std::string& piece : StreamInput::split(line, *delimiter_)) {
            // With a limit of 2, the line a,b,c cut at the comma gives just a and b.
            if (limit_ && pieces.size() >= static_cast<std::size_t>(*limit_)) break;
            const auto* begin = reinterpret_cast<const std::byte*>(piece.data());
            // A piece has no file name, so a random UUID serves as its message key.
            pieces.push_back(
                PartitionData{UUIDUtil::randomUUID(), std::vector<std::byte>(begin, begin + piece.size())});
        }
        records.emplace(std::move(pieces));
    }
    while (std::optional<PartitionData> record = records->next()) {
        // File names come up one at a time, so a name with a control character stops the run only
        // at its own record, after the earlier ones were sent.
        checkHeaderValue("message key", record->name);
        IngestionApi::ingestData(api, layerId, record->data, getDigest(record->data), traceId, record->name,
                                 billingTag_);
    }
    return "Publishing of partitions to " + layerId + " layer completed";
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
