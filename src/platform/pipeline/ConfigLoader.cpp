#include "platform/pipeline/ConfigLoader.h"

#include <stdexcept>

#include "base/config/Config.h"
#include "base/config/ReferenceConfig.h"
#include "base/fs/Utf8Path.h"

namespace ostrel::platform::pipeline {

using base::config::Config;

namespace {

// A path element that stays one key whatever it holds (dots, blanks, quotes).
std::string quoted(const std::string& key) {
    std::string out = "\"";
    for (const char c : key) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string at(const std::string& path, const std::string& key) {
    return path + "." + key;
}

zri::ZRI readZriEntry(const Config& config, const std::string& path) {
    const Config entry = config.getConfig(path);
    return zri::ZRI::fromString(entry.getString("zri"));
}

BaseVersion readBaseVersion(const Config& config, const std::string& path) {
    return BaseVersion{config.getLong(at(path, "base-version"))};
}

ProcessingType readProcessingEntry(const Config& config, const std::string& path) {
    const Config entry = config.getConfig(path);
    const std::string type = entry.getString("processing-type");
    if (type == "no_changes") return NoChanges{entry.getLong("version")};
    if (type == "changes") {
        const std::int64_t since = entry.getLong("since-version");
        return Changes{since, entry.getLong("version")};
    }
    if (type == "reprocess") return Reprocess{entry.getLong("version")};
    throw std::invalid_argument("Invalid processing-type: " + type);
}

// The members of the object at `path`, each read by `entry` at its quoted key.
template <class Value, class Entry>
std::map<std::string, Value> readMap(const Config& config, const std::string& path, Entry entry) {
    std::map<std::string, Value> values;
    const Config members = config.getConfig(path);
    for (const auto& key : members.keys()) values.emplace(key, entry(members, quoted(key)));
    return values;
}

class PipelineConfigLoader final : public ConfigLoader<PipelineConfig> {
public:
    std::string configurationRoot() const override { return "pipeline.config"; }
    std::string defaultResourceBasename() const override { return "pipeline-config"; }
    PipelineConfig valueReader(const Config& config, const std::string& path) const override {
        PipelineConfig record{readZriEntry(config, at(path, "output-catalog")), {}, std::nullopt};
        if (config.hasPath(at(path, "input-catalogs"))) {
            record.inputCatalogs = readMap<zri::ZRI>(config, at(path, "input-catalogs"), readZriEntry);
        }
        if (config.hasPath(at(path, "billing-tag"))) record.billingTag = config.getString(at(path, "billing-tag"));
        return record;
    }
};

class PipelineJobLoader final : public ConfigLoader<PipelineJob> {
public:
    std::string configurationRoot() const override { return "pipeline.job.catalog-versions"; }
    std::string defaultResourceBasename() const override { return "pipeline-job"; }
    PipelineJob valueReader(const Config& config, const std::string& path) const override {
        PipelineJob record;
        if (config.hasPath(at(path, "output-catalog"))) {
            record.outputCatalog = readBaseVersion(config, at(path, "output-catalog"));
        }
        if (config.hasPath(at(path, "input-catalogs"))) {
            record.inputCatalogs = readMap<ProcessingType>(config, at(path, "input-catalogs"), readProcessingEntry);
        }
        return record;
    }
};

}  // namespace

template <class Record>
Record ConfigLoader<Record>::loadFile(const std::filesystem::path& file) const {
    const std::string base = defaultResourceBasename();
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        throw ConfigFileNotFoundException("Cannot load " + base + " from file " + base::fs::utf8FromPath(file) +
                                          ": the file does not exist");
    }
    return wrapException("Failed to load " + base + " from file " + base::fs::utf8FromPath(file), [&] {
        const Config config = Config::parseFile(file).withFallback(base::config::ReferenceConfig::load()).resolve();
        return valueReader(config, configurationRoot());
    });
}

template class ConfigLoader<PipelineConfig>;
template class ConfigLoader<PipelineJob>;

const ConfigLoader<PipelineConfig>& pipelineConfigLoader() {
    static const PipelineConfigLoader loader;
    return loader;
}

const ConfigLoader<PipelineJob>& pipelineJobLoader() {
    static const PipelineJobLoader loader;
    return loader;
}

}  // namespace ostrel::platform::pipeline
