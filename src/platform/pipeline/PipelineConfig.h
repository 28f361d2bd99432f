#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "zri/ZRI.h"

// The records of the two pipeline configuration files: the catalogs of a pipeline (PipelineConfig) and the input
// versions of a job (PipelineJob).
namespace ostrel::platform::pipeline {

// The catalogs of a pipeline: its output catalog, its input catalogs by identifier, its billing tag.
struct PipelineConfig {
    zri::ZRI outputCatalog;
    std::map<std::string, zri::ZRI> inputCatalogs;
    std::optional<std::string> billingTag;

    const std::map<std::string, zri::ZRI>& getInputCatalogs() const { return inputCatalogs; }
    bool operator==(const PipelineConfig&) const = default;
};

// The latest version of the output catalog when a job is submitted.
struct BaseVersion {
    std::int64_t baseVersion = 0;
    bool operator==(const BaseVersion&) const = default;
};

// The versions of one input catalog that a job processes, by processing type.
struct NoChanges {
    std::int64_t version = 0;
    bool operator==(const NoChanges&) const = default;
};
struct Changes {
    std::int64_t sinceVersion = 0;
    std::int64_t version = 0;
    bool operator==(const Changes&) const = default;
};
struct Reprocess {
    std::int64_t version = 0;
    bool operator==(const Reprocess&) const = default;
};
using ProcessingType = std::variant<NoChanges, Changes, Reprocess>;

// The version of any processing type.
inline std::int64_t version(const ProcessingType& type) {
    return std::visit([](const auto& entry) { return entry.version; }, type);
}

// The input versions of a job and the base version of its output catalog.
struct PipelineJob {
    std::optional<BaseVersion> outputCatalog;
    std::map<std::string, ProcessingType> inputCatalogs;

    const std::map<std::string, ProcessingType>& getInputCatalogs() const { return inputCatalogs; }
    bool operator==(const PipelineJob&) const = default;
};

}  // namespace ostrel::platform::pipeline
