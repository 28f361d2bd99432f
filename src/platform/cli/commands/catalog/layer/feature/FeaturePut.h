#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/validators/IParameterValidator.h"
#include "platform/data/client/engine/WriteEngineFacade.h"
#include "platform/data/client/json/geojson/Feature.h"

namespace base::json {
class JsonTokenReader;
}  // namespace base::json

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// Refuses a batch size of 0 while the command line is parsed (after the non-negative check): "Parameter <name>
// should be at least 1 (found 0)".
class BatchSizeValidator final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

// A failed upload of feature put or update, kept apart from the parse failures around it.
class FeatureUploadException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `read`: a failed upload passes unchanged, any other failure becomes the runtime failure `parseFailure` with
// it as the cause.
template <class F>
auto parsingInput(const char* parseFailure, F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const FeatureUploadException&) {
        throw;
    } catch (...) {
        std::throw_with_nested(std::runtime_error(parseFailure));
    }
}

// The layer's write engine after the common set-up and the layer-type check of put and update.
data::client::engine::WriteEngineFacade setUpFeatureWrite(ExecutionContext& context,
                                                          const std::vector<std::string>& catLayer,
                                                          std::string& layerId);

// Declares --batch-size: a whole number of at least 1 (the non-negative check, then BatchSizeValidator).
void declareBatchSize(CommandOptions& options, std::int32_t& batchSize, const std::string& description);

// "catalog layer feature put <catalog ZRI> <layer ID>": uploads the features of --data (a file, or "-" for
// standard input) to an interactive-map layer: a ".jsonl" file one feature a line, a ".geojson" file holding a
// Feature that feature, anything else the elements of the first "features" array, read as a stream. Uploads go in
// batches of --batch-size features, one after the other; the next element is read once the batch is stored. Input is
// UTF-8 (JSON text may also be UTF-16 or UTF-32).
class FeaturePut final : public TextCommand {
public:
    FeaturePut() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::int32_t DEFAULT_BATCH_SIZE = 1000;

    std::string getDescription() const override { return "Uploads features to an interactive map layer"; }
    std::string executeVerbose(ExecutionContext& context) override;

    // The kind tests: a plain, case-sensitive suffix test; the type test reads the input's top-level "type".
    static bool isJsonlFile(const std::string& data);
    bool isSingleFeatureFile(ExecutionContext& context, const std::string& data) const;
    // Whether the top-level "type" member of the input is `type`; "Invalid GeoJSON file" when the input is no
    // object, "Invalid GeoJSON file: 'type' field not found" when it has no such member (runtime failures).
    static bool isGeoJsonType(std::istream& in, const std::string& type);
    // Reads on, at any depth, to the first member named `name` and onto the first token of its value;
    // "Failed to find "<name>" object" when the input ends first.
    static void moveParserToSpecificTokenContent(base::json::JsonTokenReader& reader, const std::string& name);

    void setCatLayer(std::vector<std::string> value) { catLayer_ = std::move(value); }
    void setData(std::optional<std::string> value) { data_ = std::move(value); }
    void setBatchSize(std::int32_t value) { batchSize_ = value; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string writeFeaturesAsStream(ExecutionContext& context, data::client::engine::WriteEngineFacade& engine,
                                      const std::string& layerId, const std::string& data) const;
    std::string writeJsonlFile(ExecutionContext& context, data::client::engine::WriteEngineFacade& engine,
                               const std::string& layerId, const std::string& data) const;
    std::string writeSingleFeature(ExecutionContext& context, data::client::engine::WriteEngineFacade& engine,
                                   const std::string& layerId, const std::string& data) const;
    // Uploads one batch and waits; "Failed to upload features to the interactive map layer" with the cause.
    void writeFeaturesToLayer(data::client::engine::WriteEngineFacade& engine, const std::string& layerId,
                              std::vector<data::client::geojson::Feature> features) const;

    std::vector<std::string> catLayer_;
    std::optional<std::string> data_;
    std::int32_t batchSize_ = DEFAULT_BATCH_SIZE;
};

// A feature from one element read as a tree: written back as compact JSON and built from that text.
data::client::geojson::Feature featureFromTree(const boost::json::value& tree);

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
