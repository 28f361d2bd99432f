/*
 * Applies a list of feature modifications to an interactive map layer without holding all features
 * at once. Two readers run over the same input: one reads each modification as a whole, the other
 * stays at the next "features" array and reads its elements one by one. Comparing their byte
 * offsets shows whether that array lies within the modification just read. Features are gathered
 * into batches that may span several modifications, and each batch is uploaded and awaited before
 * reading goes on. Failed uploads keep their own message, while other failures while reading are
 * reported as parse failures.
 */
#include "platform/cli/commands/catalog/layer/feature/FeatureUpdate.h"

#include <exception>
#include <istream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <streambuf>

#include "base/json/JsonTokenReader.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/feature/CustomFeatureCollection.h"
#include "platform/cli/commands/catalog/layer/feature/FeaturePut.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"
#include "platform/cli/util/InputStreamHelper.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace engine = data::client::engine;
namespace geojson = data::client::geojson;
using base::json::JsonToken;
using base::json::JsonTokenReader;

namespace {

constexpr const char* kUpdateParseFailed = "Failed to parse FeatureModificationList";
constexpr const char* kUpdateUploadFailed = "Failed to update FeatureModificationList to the interactive map layer";

// Bytes held in memory read as a stream (standard input, read once, for both readers).
class MemoryBuffer final : public std::streambuf {
public:
    // Does not copy the bytes, so the string must outlive the buffer and stay unchanged. setg
    // wants a char pointer, hence the cast; only the read area is set, and reading past it gives
    // the end of the stream.
    explicit MemoryBuffer(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

// The two inputs of the reader pair: a file opened twice, or standard input kept so both read it from its start.
struct ReaderInputs {
    // Held through a pointer so that moving this struct leaves the bytes where the buffers point;
    // a short string held directly could move with it. Members are destroyed in reverse order:
    // streams, then buffers, then bytes.
    std::shared_ptr<std::string> kept;
    std::unique_ptr<MemoryBuffer> buffers[2];
    std::unique_ptr<std::istream> streams[2];
};

ReaderInputs openInputs(const std::string& path, std::istream& stdinStream) {
    ReaderInputs inputs;
    if (path == "-") {
        // Standard input can be read only once, so it is taken into memory whole.
        inputs.kept = std::make_shared<std::string>(std::istreambuf_iterator<char>(stdinStream),
                                                    std::istreambuf_iterator<char>());
        if (stdinStream.bad()) throw std::ios_base::failure("failed to read the standard input");
        for (int i = 0; i < 2; ++i) {
            inputs.buffers[i] = std::make_unique<MemoryBuffer>(*inputs.kept);
            inputs.streams[i] = std::make_unique<std::istream>(inputs.buffers[i].get());
        }
    } else {
        // Two separate opens give each reader its own position in the file.
        for (auto& stream : inputs.streams) stream = InputStreamHelper::open(path, stdinStream);
    }
    return inputs;
}

void uploadFeatureModificationListToLayer(engine::WriteEngineFacade& engine,
                                          const std::vector<std::shared_ptr<CustomFeatureModification>>& collected,
                                          const std::string& layerId) {
    try {
        std::vector<geojson::FeatureModification> modifications;
        // Converted only now, so each modification carries the features last set on it by the
        // caller.
        for (const auto& m : collected) modifications.push_back(m->convertToFeatureModification());
        const auto list =
            geojson::FeatureModificationList::Builder().withModifications(std::move(modifications)).build();
        engine.uploadIMLFeatureModificationList(layerId, list).get();
    } catch (...) {
        std::throw_with_nested(FeatureUploadException(kUpdateUploadFailed));
    }
}

}  // namespace

void FeatureUpdate::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    FeatureUtil::declareCatLayer(options, catLayer_);
    options.option("--modifications", modifications_)
        .description("The input file for the FeatureModificationList data")
        .validateWith<PathToFileValidator>();
    declareBatchSize(options, batchSize_, "Batch size for updating features. Minimal value is 1, the default is 1000");
}

bool FeatureUpdate::moveParserToSpecificTokenContent(JsonTokenReader& reader, const std::string& name) {
    for (auto token = reader.nextToken(); token; token = reader.nextToken()) {
        // The EndArray test keeps the closing token of an array held by `name` from counting as a
        // new match.
        if (reader.currentName() == name && *token != JsonToken::EndArray) {
            reader.nextToken();
            return true;
        }
    }
    return false;
}

std::string FeatureUpdate::formatOutputMessage(std::int64_t count, const std::string& layerId) {
    // 1 gives "Updated 1 feature in the ...", 2 or more the plural.
    if (count == 0) return "No features found inside any modification object";
    return "Updated " + std::to_string(count) + " feature" + (count >= 2 ? "s" : "") + " in the " + layerId +
           " interactive map layer";
}

// Returns the number of features read, which is also the batch counter across all modifications.
// With a batch size of 3 and modifications of 2 and 4 features, the first upload holds both
// modifications with 2 and 1 features, and the second holds the remaining 3 of the second one.
// batchSize_ must not be 0, as it is used as a divisor.
std::int64_t FeatureUpdate::uploadFeatureModifications(ExecutionContext& context, engine::WriteEngineFacade& engine,
                                                       const std::string& layerId, JsonTokenReader& modifications,
                                                       JsonTokenReader& features) const {
    context.console().printWarning("Waiting for the features to be updated. This may take some time");
    if (modifications.currentToken() != JsonToken::StartArray) {
        throw std::runtime_error("\"modifications\" is not an array");
    }
    std::vector<std::shared_ptr<CustomFeatureModification>> collected;
    std::int64_t count = 0;
    for (std::int64_t index = 0;; ++index) {
        if (modifications.nextToken() == JsonToken::EndArray) break;
        auto modification = std::make_shared<CustomFeatureModification>(
            CustomFeatureModification::fromJson(modifications.readValueAsTree()));
        // The modifications reader now stands at the end of this modification. If modifications
        // end at bytes 120 and 300 and the features reader waits at 200, the first has no features
        // (200 is not below 120) and the second does.
        if (features.currentToken() && features.byteOffset() < modifications.byteOffset()) {
            if (features.currentToken() != JsonToken::StartArray)
                throw std::runtime_error("\"features\" is not an array");
            std::vector<geojson::Feature> own;
            bool any = false;
            while (features.nextToken() != JsonToken::EndArray) {
                any = true;
                // Adds the modification once per batch, at its first feature there. After an
                // upload the list is empty, so the same modification is added again for its
                // remaining features.
                if (collected.empty() || collected.back() != modification) collected.push_back(modification);
                own.push_back(featureFromTree(features.readValueAsTree()));
                ++count;
                if (count % batchSize_ == 0) {
                    modification->getFeatureData().setFeatures(std::move(own));
                    uploadFeatureModificationListToLayer(engine, collected, layerId);
                    collected.clear();
                    own.clear();
                    // These features are already uploaded and must not go out again with the next
                    // batch.
                    modification->getFeatureData().setFeatures({});
                }
            }
            // The features read since the last upload travel with the next one.
            if (!own.empty()) modification->getFeatureData().setFeatures(std::move(own));
            // Reached for an empty "features" array; the branch below handles a modification
            // without one.
            if (!any)
                context.console().printWarning("No features found inside modification object at index " +
                                               std::to_string(index));
            // May land in a later modification, which then waits for its turn. The result can be
            // ignored: at the end of the input the currentToken test above fails for the
            // modifications that remain.
            moveParserToSpecificTokenContent(features, "features");
        } else {
            context.console().printWarning("No features found inside modification object at index " +
                                           std::to_string(index));
        }
    }
    // Sends what is left after the last full batch: 2500 features in batches of 1000 leave 500,
    // while 2000 leave none.
    if (count > 0 && count % batchSize_ != 0) uploadFeatureModificationListToLayer(engine, collected, layerId);
    return count;
}

std::string FeatureUpdate::parseAndWriteModificationsAsStream(ExecutionContext& context,
                                                              engine::WriteEngineFacade& engine,
                                                              const std::string& layerId) const {
    return parsingInput(kUpdateParseFailed, [&] {
        // Declared before the readers so that the streams outlive them.
        ReaderInputs inputs = openInputs(modifications_.value_or("-"), context.input());
        JsonTokenReader modifications(*inputs.streams[MODIFICATION_PARSER_INDEX]);
        JsonTokenReader features(*inputs.streams[FEATURE_PARSER_INDEX]);
        if (!moveParserToSpecificTokenContent(modifications, "modifications")) {
            return std::string("No feature modifications found");
        }
        // Both early returns happen before any upload.
        if (!moveParserToSpecificTokenContent(features, "features")) {
            return std::string("No features found inside modifications array");
        }
        return formatOutputMessage(uploadFeatureModifications(context, engine, layerId, modifications, features),
                                   layerId);
    });
}

std::string FeatureUpdate::executeVerbose(ExecutionContext& context) {
    std::string layerId;
    engine::WriteEngineFacade writeEngine = setUpFeatureWrite(context, catLayer_, layerId);
    return parseAndWriteModificationsAsStream(context, writeEngine, layerId);
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
