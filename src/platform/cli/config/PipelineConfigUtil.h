#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/pipeline/PipelineConfig.h"

namespace ostrel::platform::cli::config {

// The commands' entry to the pipeline configuration files.
class PipelineConfigUtil {
public:
    // Fails with "Pipeline configuration file <absolute path> doesn't exist" when nothing is at the path, else as
    // the loader fails (ConfigLoaderException).
    static ::ostrel::platform::pipeline::PipelineConfig getPipelineConfig(const std::string& path);
    // Fails as the loader fails (ConfigFileNotFoundException, ConfigLoaderException).
    static ::ostrel::platform::pipeline::PipelineJob readJobConfig(const std::filesystem::path& file);

    // The processing types of an input catalog version record for a job file's changes, reprocess and no changes.
    template <class ProcessingType>
    struct ProcessingTypes {
        ProcessingType changes, reprocess, noChanges;
    };

    // The input catalogs of a pipeline job file (read as readJobConfig reads it) in the file's order, each as an input
    // catalog version record of either pipeline service: `Entry` has `processingType`, `version` and `sinceVersion`.
    template <class Entry>
    static std::vector<std::pair<std::string, Entry>> readJobInputCatalogs(
        const std::filesystem::path& file, const ProcessingTypes<typename Entry::ProcessingTypeEnum>& types) {
        namespace job = ::ostrel::platform::pipeline;
        std::vector<std::pair<std::string, Entry>> catalogs;
        const job::PipelineJob read = readJobConfig(file);
        for (const auto& [id, type] : read.getInputCatalogs()) {
            Entry entry;
            if (const auto* changes = std::get_if<job::Changes>(&type)) {
                entry.processingType = types.changes;
                entry.sinceVersion = changes->sinceVersion;
            } else if (std::holds_alternative<job::Reprocess>(type)) {
                entry.processingType = types.reprocess;
            } else {
                entry.processingType = types.noChanges;
            }
            entry.version = job::version(type);
            catalogs.emplace_back(id, std::move(entry));
        }
        return catalogs;
    }
};

}  // namespace ostrel::platform::cli::config
