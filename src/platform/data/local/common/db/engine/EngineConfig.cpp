/*
 * Reads the engine variant: one function writes it as text, the other takes the foreign-key switch
 * from whichever configuration it holds.
 */
#include "platform/data/local/common/db/engine/EngineConfig.h"

namespace ostrel::platform::data::local::common::db::engine {

std::string toString(const EngineConfig& config) {
    if (const auto* file = std::get_if<FileEngineConfig>(&config)) {
        return "FileEngineConfig(" + file->path + "," + (file->enableForeignKeys ? "true" : "false") + ")";
    }
    const auto& memory = std::get<MemoryEngineConfig>(config);
    return "MemoryEngineConfig(" + memory.name + "," + (memory.enableForeignKeys ? "true" : "false") + ")";
}

bool enableForeignKeys(const EngineConfig& config) {
    // Compiles only while each alternative of the variant has a member of this name.
    return std::visit([](const auto& c) { return c.enableForeignKeys; }, config);
}

}  // namespace ostrel::platform::data::local::common::db::engine
