/*
 * Subscribes to a stream layer and writes each message's payload to a file of its own or to
 * standard output. executeVerbose sets up the subscription and the reader, then starts a loop on
 * the runtime's blocking executor that takes a message, names it, fetches and where asked decodes
 * its payload, and writes it before taking the next. The command's thread waits for that loop, as
 * long as the time-out allows, and then requests the subscription's shutdown. As the loop can
 * still be running after a time-out, it shares a stop flag and a mutex with the waiting thread.
 */
#include "platform/cli/commands/catalog/layer/stream/StreamGet.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "base/runtime/Future.h"
#include "base/runtime/Runtime.h"
#include "base/sys/PosixTime.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/DataCommandUtil.h"
#include "platform/cli/commands/catalog/layer/PartitionOptions.h"
#include "platform/cli/commands/catalog/layer/Utils.h"
#include "platform/cli/commands/catalog/layer/stream/StreamOptions.h"
#include "platform/cli/converters/UnescapeDelimiterConverter.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/client/settings/ConsumerSettings.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

namespace fs = std::filesystem;
namespace client = data::client;
namespace engine = data::client::engine;

namespace {

// Stays at the very end of a file name, behind the number that getPathForFiles may add:
// a_1-decoded.json.
const char* const kDecodedSuffix = "-decoded.json";

// Whether `text` is one or more decimal digits; their value (saturated) in `value`.
bool decimalDigits(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For digits too many for 64 bits from_chars consumes them all and leaves the value alone, so
    // it is set here, one below the maximum so that the + 1 in getPathForFiles does not wrap to 0.
    if (error == std::errc::result_out_of_range) value = UINT64_MAX - 1;
    return end == text.data() + text.size() || error == std::errc::result_out_of_range;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// What one run shares with its message pipeline, which may outlive the wait after a time-out.
struct Pipeline {
    // Held for a whole write to standard output and while a time-out sets the flag, so the two
    // cannot overlap.
    std::mutex stdoutMutex;
    // Atomic because the loop also reads it without the mutex.
    std::atomic<bool> stopped{false};
};

}  // namespace

void StreamGet::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareCatLayer(options, catLayer_);
    options.option("--output", outputPath_)
        .description("The output directory for the streamed data, if no output specified we output to STDOUT");
    options.option("--delimiter", delimiter_, std::make_shared<UnescapeDelimiterConverter>())
        .description("The delimiter for printing streamed data to the standard output (an empty by default)");
    options.option("--limit", limit_)
        .description("The maximum number of partitions to be downloaded")
        .validateWith<NonNegativeNumberValidator>();
    options.option("--consumer-group", consumerGroup_)
        .description("The name of a consumer, or groupName if you are distributing the consumer");
    options.option("--timeout", timeout_)
        .description("The subscription timeout in seconds (infinite by default)")
        .validateWith<NonNegativeNumberValidator>();
    declareDecode(options, codec_, "\n  ");
}

bool StreamGet::hasToPrintToStdout() const {
    return !toFiles();
}

ClientConfigurationMode StreamGet::getClientConfigurationMode() const {
    return codecClientMode(local_, codec_);
}

// Builds a name from the catalog, the layer and the local time, with blanks, colons and full stops
// turned into dashes: cat, lay and 03:04:05.050 on 2 January 2024 give
// cat_lay_2024-01-02-03-04-05-05.
std::string StreamGet::resolveNotificationMessageName(const std::string& catalogId, const std::string& layerId,
                                                      std::int64_t millis) {
    // Rounds down for times before 1970 too, so the fraction stays within 0 to 999: -1 gives
    // second -1 and fraction 999, where plain division would give 0 and -1.
    const std::time_t seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    const int fraction = static_cast<int>(millis - static_cast<std::int64_t>(seconds) * 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // Adding 1000 keeps the leading zeros: 50 gives 1050, then 050, and the loop below leaves 05.
    // At least one digit stays, so 0 gives 0.
    std::string digits = std::to_string(1000 + fraction).substr(1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const std::string joined = catalogId + "_" + layerId + "_" + stamp + digits;
    std::string name;
    for (std::size_t i = 0; i < joined.size();) {
        const char c = joined[i];
        if (isBlank(c) || c == ':' || c == '.') {
            // A run of blanks, in whatever mix, becomes one dash, and so does a run of one and the
            // same mark; a colon followed by a full stop gives two dashes.
            const bool blank = isBlank(c);
            while (i < joined.size() && (blank ? isBlank(joined[i]) : joined[i] == c)) ++i;
            name += '-';
        } else {
            name += c;
            ++i;
        }
    }
    return name;
}

// Picks a number past the ones in use when the name is taken. The folder is looked through on each
// call, so files written a moment ago count. With a and a_2 present the result is a_3, with a
// alone it is a_1; gaps are not filled.
std::string StreamGet::getPathForFiles(const std::string& folder, const std::string& name, const std::string& suffix) {
    // Refuses a name that is not one plain component before anything is looked at.
    const fs::path plain = Utils::outputPathOf(base::fs::pathFromUtf8(folder), name + suffix);
    std::error_code error;
    // With the error code a missing folder is no failure: there is nothing to collide with, and
    // the plain name is returned.
    if (!fs::is_directory(base::fs::pathFromUtf8(folder), error)) return base::fs::utf8FromPath(plain);

    bool found = false;
    std::uint64_t highest = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(base::fs::pathFromUtf8(folder))) {
        const std::string entryName = base::fs::utf8FromPath(entry.path().filename());
        // Without this test the prefix and the suffix could overlap in a short entry, and the
        // length of the middle part below would wrap.
        if (entryName.size() < name.size() + suffix.size()) continue;
        if (entryName.compare(0, name.size(), name) != 0) continue;
        if (entryName.compare(entryName.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        const std::string_view middle =
            std::string_view(entryName).substr(name.size(), entryName.size() - name.size() - suffix.size());
        std::uint64_t number = 0;
        if (middle.empty()) {
            found = true;
        } else if (middle.front() == '_' && decimalDigits(middle.substr(1), number)) {
            found = true;
            if (number > highest) highest = number;
        }
    }
    if (!found) return base::fs::utf8FromPath(plain);
    return base::fs::utf8FromPath(
        Utils::outputPathOf(base::fs::pathFromUtf8(folder), name + "_" + std::to_string(highest + 1) + suffix));
}

std::string StreamGet::executeVerbose(ExecutionContext& context) {
    const zri::ZRI catalog = zri::ZRI::fromString(catLayer_.at(0));
    const std::string layerId = catLayer_.at(1);
    const std::string groupName = consumerGroup_ ? *consumerGroup_ : UUIDUtil::randomUUID();
    zri::ZriUtil::validateLocal(catalog, local_);

    base::runtime::Runtime& runtime = context.supplyActorSystem()->runtime();
    auto& dataClient = DataClientSettingsHelper::getDataClient(context);
    const client::Settings settings = DataClientSettingsHelper::getSettings(context, dataClient);
    DataCommandUtil::checkIfCatalogExists(*dataClient.adminApi(settings), catalog, context.console().format());

    // The output folder is made once the catalog is known to exist.
    std::string folder;
    if (toFiles()) {
        folder = Utils::createOutputDir(*outputPath_);
        if (outputFormatIn(context) == OutputFormat::QUIET) {
            context.output().line(folder);
        } else {
            context.output().line("Partitions are being downloaded to " + folder);
        }
        context.output().flush();
    }
    const std::shared_ptr<client::facade::QueryApi> query = dataClient.queryApi(catalog, settings);
    auto readEngine =
        std::make_shared<engine::ReadEngineFacade>(engine::DataEngine::get(runtime).readEngine(catalog, settings));
    const client::ConsumerSettings consumerSettings =
        client::ConsumerSettings::Builder().withGroupName(groupName).build();

    // One converter serves the whole run: the layer's bundle is read or downloaded once, not once per message.
    std::shared_ptr<const client::converters::PartitionDecoder> decoder;
    client::facade::Subscription subscription;
    try {
        if (codec_.active) {
            std::optional<fs::path> schema;
            if (codec_.pathToSchema) schema = base::fs::pathFromUtf8(*codec_.pathToSchema);
            decoder = client::converters::ProtobufPartitionConverter::forCodec(schema, catalog, settings, runtime);
        }
        // Waits until the subscription stands; a failure here or in setting up the decoder is
        // raised before a message is taken.
        subscription = query->subscribe(layerId, consumerSettings).get();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to read partitions"));
    }

    auto pipeline = std::make_shared<Pipeline>();
    const std::string catalogId = catalog.resource();
    const std::string suffix = codec_.active ? kDecodedSuffix : "";
    const std::string outputValue = outputPath_.value_or("");
    const bool toFiles = this->toFiles();
    // The delimiter follows each message, the last one included, except with a limit of 0 or 1,
    // where there is nothing to separate.
    const bool writeDelimiter = !(limit_ && *limit_ < 2) && !delimiter_.empty();
    const std::string delimiter = delimiter_;
    const std::optional<std::int32_t> limit = limit_;
    const std::shared_ptr<base::runtime::Clock> clock = context.services().clock;
    std::ostream& out = context.output().stream();
    const std::shared_ptr<client::facade::StreamPartitionSource> partitions = subscription.partitions;

    auto writeToFs = [folder, suffix, outputValue](const PartitionData& data) {
        fs::path file;
        try {
            // Until this line has succeeded the path is empty, and the handler then has nothing to
            // remove.
            file = base::fs::pathFromUtf8(getPathForFiles(folder, data.name, suffix));
            std::ofstream stream(file, std::ios::binary | std::ios::trunc);
            if (!stream) throw std::runtime_error("Cannot open " + base::fs::utf8FromPath(file));
            stream.write(reinterpret_cast<const char*>(data.data.data()),
                         static_cast<std::streamsize>(data.data.size()));
            // Closing flushes what is still buffered, so a full disk may show up only here; the
            // stream is therefore tested after it.
            stream.close();
            if (!stream) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(file));
        } catch (...) {
            // A partial file does not stay behind.
            std::error_code ignored;
            if (!file.empty()) fs::remove(file, ignored);
            std::throw_with_nested(std::runtime_error("Can not write a partition " + data.name + " to " + outputValue));
        }
    };
    auto writeToStdOut = [pipeline, &out, writeDelimiter, delimiter](const PartitionData& data) {
        std::lock_guard lock(pipeline->stdoutMutex);
        // Tested under the mutex: once the time-out has set the flag, the stream, captured by
        // reference, is not touched again by the loop.
        if (pipeline->stopped) return;
        // The delimiter goes out as the UTF-8 bytes it was given in, the encoding of the text payloads it separates.
        out.write(reinterpret_cast<const char*>(data.data.data()), static_cast<std::streamsize>(data.data.size()));
        if (writeDelimiter) out.write(delimiter.data(), static_cast<std::streamsize>(delimiter.size()));
        out.flush();
        if (!out) throw std::runtime_error("Can not write a partition " + data.name + " to STDOUT");
    };

    // Captures by value, the shared pointers included, to keep the reader, the decoder and the
    // source alive until the loop ends.
    auto run = [pipeline, partitions, readEngine, decoder, limit, catalogId, layerId, toFiles, writeToFs, writeToStdOut,
                clock]() -> base::runtime::Unit {
        std::int64_t taken = 0;
        // The flag is tested before a message is asked for, after it came and after its payload
        // came, as both waits can outlast the time-out. With a limit of 2 the loop ends after the
        // second message without asking for a third.
        while (!pipeline->stopped && (!limit || taken < *limit)) {
            std::optional<client::facade::StreamPartition> message = partitions->next();
            if (!message || pipeline->stopped) break;
            ++taken;
            const client::facade::StreamPartition partition = *message;
            const auto& metaData = partition->raw().metaData;
            // A message with neither a partition nor a data handle has no name of its own, so it
            // gets one made from the time at which it is handled here.
            const bool notification = !metaData.partition && !metaData.dataHandle;
            const std::int64_t millis =
                std::chrono::duration_cast<std::chrono::milliseconds>(clock->wallNow().time_since_epoch()).count();
            const std::string name =
                notification ? resolveNotificationMessageName(catalogId, layerId, millis) : partition->partition();
            auto interpreter = [name](const engine::Bytes& bytes) { return PartitionData{name, bytes}; };
            // Notification messages are never decoded.
            const PartitionData data =
                readEngine
                    ->get(client::converters::StoredPartition(partition), interpreter, notification ? nullptr : decoder)
                    .get();
            if (pipeline->stopped) break;
            if (toFiles) {
                writeToFs(data);
            } else {
                writeToStdOut(data);
            }
        }
        return {};
    };

    // With a limit of 0 no task is started, though the subscription was opened and is shut down
    // below. Otherwise the loop goes to the blocking executor because it waits on messages and
    // payloads.
    base::runtime::Future<base::runtime::Unit> completion = limit_ && *limit_ == 0
                                                                ? base::runtime::Future<base::runtime::Unit>::ready({})
                                                                : base::runtime::async(runtime.blockingIo(), run);
    try {
        if (timeout_) {
            try {
                completion.get(std::chrono::seconds(*timeout_), *clock);
            } catch (const base::runtime::TimeoutException&) {
                // A time-out is a normal end. Taking the mutex first lets a message that is being
                // printed go out whole; one that comes later is dropped.
                std::lock_guard lock(pipeline->stdoutMutex);
                pipeline->stopped = true;
            }
        } else {
            completion.get();
        }
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to read partitions"));
    }
    shutDownSubscription(subscription);
    return "";
}

// A subscription without a control is left as it is. Only a failure raised by the request itself
// is reported, as the result it returns is dropped.
void StreamGet::shutDownSubscription(const client::facade::Subscription& subscription) {
    try {
        // The shutdown is requested; its completion is not awaited.
        if (subscription.subscriptionControl) (void)subscription.subscriptionControl->shutdown();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to shutdown subscription"));
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
