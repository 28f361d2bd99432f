#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/pipeline/PipelineConfig.h"

namespace base::config {
class Config;
}  // namespace base::config

namespace ostrel::platform::pipeline {

// A pipeline configuration file that could not be loaded; the reader's failure is its nested cause.
class ConfigLoaderException : public std::runtime_error {
public:
    explicit ConfigLoaderException(const std::string& errorMsg) : std::runtime_error(errorMsg) {}
};

// The file given to a loader does not exist: "Cannot load <base name> from file <path>: the file does not exist".
class ConfigFileNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one kind of pipeline configuration file: parses it (file includes only, cycles refused), puts the program's
// reference configuration beneath it, resolves its substitutions and reads the record below the kind's root.
template <class Record>
class ConfigLoader {
public:
    virtual ~ConfigLoader() = default;

    virtual std::string configurationRoot() const = 0;
    virtual std::string defaultResourceBasename() const = 0;
    // Reads the record at `path` of the resolved configuration.
    virtual Record valueReader(const base::config::Config& config, const std::string& path) const = 0;

    // Fails with ConfigFileNotFoundException when the file does not exist, else with ConfigLoaderException
    // "Failed to load <base name> from file <path>" over the reader's failure.
    Record loadFile(const std::filesystem::path& file) const;
};

// Runs the action; an ordinary failure becomes a ConfigLoaderException of the message, with the failure nested.
template <class Action>
auto wrapException(const std::string& message, Action action) -> decltype(action()) {
    try {
        return action();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        std::throw_with_nested(ConfigLoaderException(message));
    }
}

// The loaders of the two file kinds, created on first use.
const ConfigLoader<PipelineConfig>& pipelineConfigLoader();
const ConfigLoader<PipelineJob>& pipelineJobLoader();

}  // namespace ostrel::platform::pipeline
