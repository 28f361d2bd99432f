#include "platform/cli/commands/catalog/layer/feature/FeatureGet.h"

#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "base/console/ProgressBar.h"
#include "base/fs/Utf8Path.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/catalog/layer/Utils.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/engine/ReadEngineFacade.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace fs = std::filesystem;
namespace geojson = data::client::geojson;
namespace engine = data::client::engine;

namespace {

const char* const kDownloadFailed = "Failed to download data from the interactive map layer";
const char* const kOpening = R"({"type":"FeatureCollection","features":[)";
const char* const kClosing = "]}";
// The line end inside a whole-layer file, whatever the system.
const char* const kFileLineEnd = "\r\n";

// The shortest plain decimal text that reads back as the same value ("13.082", "-0.5", "13").
std::string decimalText(double value) {
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}

[[noreturn]] void writeFailed(const std::string& outputText) {
    std::throw_with_nested(std::runtime_error("Can not write features to " + outputText));
}

bool hasFeatures(const geojson::FeatureCollection& collection) {
    return collection.features && !collection.features->empty();
}

}  // namespace

void FeatureGet::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    FeatureUtil::declareCatLayer(options, catLayer_);
    selection_.declare(options, "Number of features to be fetched. Default is 30,000");
    options.flag("--all", all_).description("Downloads all features");
    options.option("--output", output_).description("The output directory for the interactive map layer data");
}

bool FeatureGet::hasToPrintToStdout() const {
    return !toFile();
}

void FeatureGet::validate() const {
    selection_.validate();
    if (all_ && (selection_.hasIds() || !selection_.filter.empty() || selection_.bbox || selection_.limit))
        throw ParameterException("Only one of --all, --ids, --filter, --bbox, --limit is allowed");
}

std::string FeatureGet::getOutputFileName(const std::string& layerId, std::chrono::system_clock::time_point now) const {
    const std::string stamp = FeatureUtil::formatLocalTime(now, "%Y%m%d_%H%M%S");
    std::string name = layerId + "_features_";
    if (all_) {
        name += "all_" + stamp;
    } else if (selection_.hasIds()) {
        name += "ids_" + stamp;
    } else if (selection_.bbox) {
        const geojson::BoundingBox& box = *selection_.bbox;
        name += "bbox_" + decimalText(box.westLongitude) + "_" + decimalText(box.southLatitude) + "_" +
                decimalText(box.eastLongitude) + "_" + decimalText(box.northLatitude);
    } else if (!selection_.filter.empty()) {
        name += "filter_";
        for (std::size_t i = 0; i < selection_.filter.size() && i < 3; ++i) {
            if (i > 0) name += "_";
            name += selection_.filter[i].key.substr(0, 5);
        }
    } else {
        name += stamp;
    }
    return name + ".geojson";
}

std::string FeatureGet::executeVerbose(ExecutionContext& context) {
    validate();
    const FeatureCommandSetup setup = FeatureUtil::setUp(context, catLayer_);
    const std::shared_ptr<data::client::facade::QueryApi> queryApi = FeatureUtil::interactiveMapQueryApi(setup);
    engine::ReadEngineFacade readEngine =
        engine::DataEngine::get(setup.runtime).readEngine(setup.catalog, setup.settings);

    if (toFile()) return download(context, setup, *queryApi, readEngine);

    try {
        const geojson::FeatureCollection result = FeatureUtil::getFeatureCollectionResult(
            *queryApi, setup.layerId, selection_.givenIds(), selection_.bbox, selection_.filter, selection_.limit);
        if (!hasFeatures(result)) return FeatureUtil::NO_FEATURES_MESSAGE;
        const FeatureObjectMapper& mapper = FeatureUtil::getObjectMapper();
        return outputFormatIn(context) == OutputFormat::QUIET ? mapper.writeValueAsString(result)
                                                              : mapper.writePretty(result);
    } catch (...) {
        std::throw_with_nested(std::runtime_error(kDownloadFailed));
    }
}

std::string FeatureGet::download(ExecutionContext& context, const FeatureCommandSetup& setup,
                                 data::client::facade::QueryApi& queryApi, engine::ReadEngineFacade& readEngine) {
    const std::string outputText = output_.value_or("");
    const std::string folder = Utils::createOutputDir(outputText);
    const std::string fileName = getOutputFileName(setup.layerId, context.clock().wallNow());
    // The layer id and the filter keys are part of the name: it must stay one entry of the folder.
    const fs::path file = Utils::outputPathOf(base::fs::pathFromUtf8(folder), fileName);
    const bool quiet = outputFormatIn(context) == OutputFormat::QUIET;

    if (all_) {
        geojson::Statistics statistics;
        try {
            statistics = queryApi.getIMLStatistics(setup.layerId).get();
        } catch (...) {
            std::throw_with_nested(std::runtime_error(kDownloadFailed));
        }
        const geojson::StatisticsCount& count = statistics.getCount();
        if (count.getValue() == 0 && !count.getEstimated()) return FeatureUtil::NO_FEATURES_MESSAGE;
        std::shared_ptr<base::console::ProgressBar> bar;
        ProgressCallback progress = [](const std::string&, std::int64_t) {};
        if (!quiet) {
            bar = base::console::ProgressBar::newProgressBar(std::max<std::int64_t>(count.getValue(), 0));
            progress = [bar](const std::string& key, std::int64_t value) {
                if (key == "step") bar->stepBy(value);
                if (key == "max") bar->maxHint(value);
            };
        }
        try {
            writeAllFeatures(readEngine, setup.layerId, base::fs::utf8FromPath(file), outputText, count.getValue(),
                             progress);
        } catch (...) {
            if (bar) bar->close();
            std::throw_with_nested(std::runtime_error(kDownloadFailed));
        }
        if (bar) bar->close();
    } else {
        std::string text;
        try {
            const geojson::FeatureCollection result = FeatureUtil::getFeatureCollectionResult(
                queryApi, setup.layerId, selection_.givenIds(), selection_.bbox, selection_.filter, selection_.limit);
            if (!hasFeatures(result)) return FeatureUtil::NO_FEATURES_MESSAGE;
            text = FeatureUtil::getObjectMapper().writePretty(result);
        } catch (...) {
            std::throw_with_nested(std::runtime_error(kDownloadFailed));
        }
        try {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            if (!out)
                throw std::system_error(errno, std::generic_category(), "Cannot open " + base::fs::utf8FromPath(file));
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            if (!out)
                throw std::system_error(errno, std::generic_category(), "Cannot write " + base::fs::utf8FromPath(file));
        } catch (...) {
            writeFailed(outputText);
        }
    }
    const std::string path = base::fs::utf8FromPath(file);
    return quiet ? path : "Features were successfully downloaded to " + path;
}

std::int64_t FeatureGet::writeAllFeatures(engine::ReadEngineFacade& readEngine, const std::string& layerId,
                                          const std::string& file, const std::string& outputText,
                                          std::int64_t expectedCount, const ProgressCallback& progress) {
    std::ofstream out(base::fs::pathFromUtf8(file), std::ios::binary | std::ios::trunc);
    auto check = [&out, &file, &outputText](const char* what) {
        if (out) return;
        try {
            throw std::system_error(errno, std::generic_category(), std::string(what) + " " + file);
        } catch (...) {
            writeFailed(outputText);
        }
    };
    check("Cannot open");
    out << kOpening << kFileLineEnd;
    check("Cannot write");

    const FeatureObjectMapper& mapper = FeatureUtil::getObjectMapper();
    const std::shared_ptr<engine::FeaturePageSource> pages = readEngine.exportIMLFeatures(layerId, EXPORT_PAGE_LIMIT);
    bool first = true;
    std::int64_t written = 0;
    while (std::optional<std::vector<geojson::Feature>> page = pages->next()) {
        for (const geojson::Feature& feature : *page) {
            if (!first) out << ',' << kFileLineEnd;
            first = false;
            out << mapper.writeValueAsString(feature);
        }
        out.flush();
        check("Cannot write");
        written += static_cast<std::int64_t>(page->size());
        progress("step", static_cast<std::int64_t>(page->size()));
    }
    if (written < expectedCount) progress("max", written);
    out << kFileLineEnd << kClosing;
    out.close();
    check("Cannot write");
    return written;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
