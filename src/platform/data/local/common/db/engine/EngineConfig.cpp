#include "platform/data/local/common/db/engine/EngineConfig.h"

#include "platform/data/local/common/db/engine/Engine.h"

namespace ostrel::platform::data::local::common::db::engine {

std::string toString(Engine engine) {
    switch (engine) {
        case Engine::H2:
            return "h2";
        case Engine::SQLite:
            return "sqlite";
        case Engine::PostgreSQL:
            return "postgresql";
        case Engine::Derby:
            return "derby";
        case Engine::Oracle:
            return "oracle";
        case Engine::MySQL:
            return "mysql";
        case Engine::SQLServer:
            return "sqlserver";
        case Engine::HSQLDB:
            return "hsqldb";
        case Engine::DB2:
            return "db2";
    }
    return "unknown";
}

std::string toString(const EngineConfig& config) {
    if (const auto* file = std::get_if<FileEngineConfig>(&config)) {
        return "FileEngineConfig(" + file->path + "," + (file->enableForeignKeys ? "true" : "false") + ")";
    }
    const auto& memory = std::get<MemoryEngineConfig>(config);
    return "MemoryEngineConfig(" + memory.name + "," + (memory.enableForeignKeys ? "true" : "false") + ")";
}

bool enableForeignKeys(const EngineConfig& config) {
    return std::visit([](const auto& c) { return c.enableForeignKeys; }, config);
}

}  // namespace ostrel::platform::data::local::common::db::engine
