/*
 * Uploads GeoJSON features from a file or standard input to an interactive map layer and returns
 * the closing message. executeVerbose sets up the write engine, which also fills in the layer ID,
 * then picks a reader: line by line, a single object, or a stream over a "features" array. The
 * readers build feature objects and pass them to writeFeaturesToLayer, which blocks until each
 * upload ends, so batches go out strictly in input order. Batches sent before a later failure are
 * not undone here. The set-up, batch-size and feature-building helpers are also called by the
 * update command.
 */
#include "platform/cli/commands/catalog/layer/feature/FeaturePut.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "base/json/JsonTokenReader.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/InputStreamHelper.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace engine = data::client::engine;
namespace geojson = data::client::geojson;
using base::json::JsonToken;
using base::json::JsonTokenReader;

namespace {

constexpr const char* kParseFailed = "Failed to parse file with features";
constexpr const char* kUploadFailed = "Failed to upload features to the interactive map layer";
constexpr const char* kWaiting = "Waiting for the features to be uploaded. This may take some time";

// The next line without its end ("\n", "\r\n" or "\r"); nothing at the end of the input.
std::optional<std::string> readLine(std::istream& in) {
    std::string line;
    auto* buffer = in.rdbuf();
    // Tells an empty line from the end of the input: "a\n\nb" gives "a", "" and "b" (returned
    // although it has no line end), then nothing.
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (in.bad()) throw std::ios_base::failure("failed to read the input");
            return any ? std::optional<std::string>(line) : std::nullopt;
        }
        any = true;
        if (c == '\n') return line;
        if (c == '\r') {
            // Peeks before taking, so "\r\n" counts as one line end and a lone "\r" leaves the
            // next line's first character in place.
            if (buffer->sgetc() == '\n') buffer->sbumpc();
            return line;
        }
        line += static_cast<char>(c);
    }
}

}  // namespace

void BatchSizeValidator::validate(const std::string& name, const std::string& value) const {
    // Works on the text: "0" and "000" hold nothing but zeros and are refused, while "010" passes.
    // An empty value also gives npos, so the second test lets it through.
    if (value.find_first_not_of('0') == std::string::npos && !value.empty()) {
        throw ParameterException("Parameter " + name + " should be at least 1 (found " + value + ")");
    }
}

// layerId is an output assigned last, so it keeps its old value when an earlier step throws.
engine::WriteEngineFacade setUpFeatureWrite(ExecutionContext& context, const std::vector<std::string>& catLayer,
                                            std::string& layerId) {
    const FeatureCommandSetup setup = FeatureUtil::setUp(context, catLayer);
    // No result is used; the call is here for the layer-type check, so a failure ends the command
    // before an engine is created.
    FeatureUtil::interactiveMapQueryApi(setup);
    engine::WriteEngineFacade writeEngine =
        engine::DataEngine::get(setup.runtime).writeEngine(setup.catalog, setup.settings);
    layerId = setup.layerId;
    return writeEngine;
}

void declareBatchSize(CommandOptions& options, std::int32_t& batchSize, const std::string& description) {
    options.option("--batch-size", batchSize)
        .description(description)
        .validateWith<NonNegativeNumberValidator>()
        .validateWith<BatchSizeValidator>();
}

geojson::Feature featureFromTree(const boost::json::value& tree) {
    return geojson::Feature::JsonBuilder(FeatureUtil::getObjectMapper().writeValueAsString(tree)).build();
}

void FeaturePut::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    FeatureUtil::declareCatLayer(options, catLayer_);
    options.option("--data", data_)
        .description("The input file for the Feature or FeatureCollection data")
        .validateWith<PathToFileValidator>();
    declareBatchSize(options, batchSize_, "Batch size for uploading features. Minimal value is 1, the default is 1000");
}

bool FeaturePut::isJsonlFile(const std::string& data) {
    return data.ends_with(".jsonl");
}

// Opens only files named .geojson, so standard input ("-") is never consumed by this test. The
// stream is its own; the writer chosen afterwards opens the file again from the start.
bool FeaturePut::isSingleFeatureFile(ExecutionContext& context, const std::string& data) const {
    if (!data.ends_with(".geojson")) return false;
    bool single = false;
    parsingInput(kParseFailed, [&] {
        auto in = InputStreamHelper::open(data, context.input());
        single = isGeoJsonType(*in, std::string(geojson::Feature::TYPE));
        // The answer travels through `single`; this value only gives parsingInput something to
        // return.
        return std::string();
    });
    return single;
}

// Walks the top-level members as name and value pairs up to the first "type". For
// {"bbox":[1,2],"type":"Feature"} it skips the array, then compares "Feature" with `type`. What
// follows that member is not checked.
bool FeaturePut::isGeoJsonType(std::istream& in, const std::string& type) {
    JsonTokenReader reader(in);
    if (reader.nextToken() != JsonToken::StartObject) throw std::runtime_error("Invalid GeoJSON file");
    for (auto token = reader.nextToken(); token && *token != JsonToken::EndObject; token = reader.nextToken()) {
        // Must be taken before the next nextToken, after which text() belongs to the value.
        const bool isType = reader.text() == "type";
        const auto value = reader.nextToken();
        if (isType) return (value == JsonToken::String || value == JsonToken::Number) && reader.text() == type;
        // Without this, a "type" inside a nested object, such as a geometry, would be taken for
        // the top-level one.
        reader.skipChildren();
    }
    throw std::runtime_error("Invalid GeoJSON file: 'type' field not found");
}

void FeaturePut::moveParserToSpecificTokenContent(JsonTokenReader& reader, const std::string& name) {
    while (reader.nextToken()) {
        if (reader.currentName() == name) {
            // The match is on the member name, so one more step reaches the value. It may be of
            // any kind, and the caller has to check it.
            reader.nextToken();
            return;
        }
    }
    throw std::runtime_error("Failed to find \"" + name + "\" object");
}

// Takes the features by value so that they can be moved into the shared list. The exception type
// matters: it is what keeps parsingInput from relabelling an upload failure as a parse failure.
void FeaturePut::writeFeaturesToLayer(engine::WriteEngineFacade& engine, const std::string& layerId,
                                      std::vector<geojson::Feature> features) const {
    try {
        engine
            .uploadIMLFeaturesAsSource(layerId, std::make_shared<engine::FeatureList>(std::move(features)), batchSize_)
            .get();
    } catch (...) {
        std::throw_with_nested(FeatureUploadException(kUploadFailed));
    }
}

// Sends batches as they fill and the remainder after the loop: with a batch size of 1000, 2500
// features go out as 1000, 1000 and 500.
std::string FeaturePut::writeFeaturesAsStream(ExecutionContext& context, engine::WriteEngineFacade& engine,
                                              const std::string& layerId, const std::string& data) const {
    context.console().printWarning(kWaiting);
    return parsingInput(kParseFailed, [&] {
        auto in = InputStreamHelper::open(data, context.input());
        JsonTokenReader reader(*in);
        moveParserToSpecificTokenContent(reader, "features");
        if (reader.currentToken() != JsonToken::StartArray) throw std::runtime_error("\"features\" is not an array");
        std::vector<geojson::Feature> batch;
        bool uploaded = false;
        while (reader.nextToken() != JsonToken::EndArray) {
            // Consumes the whole element, nested values included, so the next nextToken sees the
            // following element or the end of this array.
            batch.push_back(featureFromTree(reader.readValueAsTree()));
            if (batch.size() >= static_cast<std::size_t>(batchSize_)) {
                writeFeaturesToLayer(engine, layerId, std::move(batch));
                // A moved-from vector has unspecified contents; clear makes it surely empty for
                // the next batch.
                batch.clear();
                uploaded = true;
            }
        }
        if (!batch.empty()) {
            writeFeaturesToLayer(engine, layerId, std::move(batch));
            uploaded = true;
        }
        // An explicit std::string, because both returns of the lambda must deduce the same type.
        if (!uploaded) return std::string("\r\nNo feature found to upload");
        return "Uploaded the FeatureCollection to " + layerId + " interactive map layer";
    });
}

std::string FeaturePut::writeJsonlFile(ExecutionContext& context, engine::WriteEngineFacade& engine,
                                       const std::string& layerId, const std::string& data) const {
    context.console().printWarning(kWaiting);
    return parsingInput(kParseFailed, [&] {
        auto in = InputStreamHelper::open(data, context.input());
        std::vector<geojson::Feature> batch;
        bool first = true;
        while (auto line = readLine(*in)) {
            // Lines are UTF-8; a byte order mark before the first one is not part of it.
            if (first && line->starts_with("\xEF\xBB\xBF")) line->erase(0, 3);
            first = false;
            // Each line has to be a complete Feature by itself; a failure here ends the run with
            // earlier batches already sent.
            batch.push_back(geojson::Feature::JsonBuilder(*line).build());
            if (batch.size() >= static_cast<std::size_t>(batchSize_)) {
                writeFeaturesToLayer(engine, layerId, std::move(batch));
                batch.clear();
            }
        }
        if (!batch.empty()) writeFeaturesToLayer(engine, layerId, std::move(batch));
        return "Uploaded features to " + layerId + " interactive map layer";
    });
}

std::string FeaturePut::writeSingleFeature(ExecutionContext& context, engine::WriteEngineFacade& engine,
                                           const std::string& layerId, const std::string& data) const {
    context.console().printWarning("Waiting for the feature to be uploaded. This may take some time");
    return parsingInput(kParseFailed, [&] {
        auto in = InputStreamHelper::open(data, context.input());
        JsonTokenReader reader(*in);
        // Moves onto the opening token, where the tree read starts; an input without tokens is
        // refused.
        if (!reader.nextToken()) throw std::runtime_error("Invalid GeoJSON file");
        std::vector<geojson::Feature> one;
        one.push_back(featureFromTree(reader.readValueAsTree()));
        writeFeaturesToLayer(engine, layerId, std::move(one));
        return "Uploaded the Feature to " + layerId + " interactive map layer";
    });
}

// Without --data, standard input is read as a collection. The .jsonl suffix is tested first and
// needs no reading; only then is a .geojson file opened to look at its type. A .geojson file of
// another type, any other suffix and an explicit "-" fall through to the "features" stream.
std::string FeaturePut::executeVerbose(ExecutionContext& context) {
    std::string layerId;
    engine::WriteEngineFacade writeEngine = setUpFeatureWrite(context, catLayer_, layerId);
    const std::string data = data_.value_or("-");
    if (!data_) return writeFeaturesAsStream(context, writeEngine, layerId, data);
    if (isJsonlFile(data)) return writeJsonlFile(context, writeEngine, layerId, data);
    if (isSingleFeatureFile(context, data)) return writeSingleFeature(context, writeEngine, layerId, data);
    return writeFeaturesAsStream(context, writeEngine, layerId, data);
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
