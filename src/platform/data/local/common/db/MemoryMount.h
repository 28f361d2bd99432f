#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/data/local/common/db/FileLikeMount.h"
#include "platform/data/local/common/db/Mount.h"

namespace ostrel::platform::data::local::common::db {

// Catalogs in named in-memory databases; starts empty.
template <class Db>
class MemoryMount : public MapMount<Db> {
public:
    using typename Mount<Db>::DbPtr;
    using Factory = std::function<DbPtr(std::shared_ptr<const engine::ProfileConfig>)>;

    MemoryMount(Factory apply, engine::Engine engine, IdValidator validator, engine::DatabaseSettings settings = {})
        : apply_(std::move(apply)), engine_(engine), validator_(std::move(validator)), settings_(std::move(settings)) {}

protected:
    DbPtr create(const std::string& id) override {
        validator_(id);
        return apply_(engine::ProfileConfig::apply(engine_, engine::MemoryEngineConfig{id, true}, settings_));
    }

private:
    Factory apply_;
    engine::Engine engine_;
    IdValidator validator_;
    engine::DatabaseSettings settings_;
};

}  // namespace ostrel::platform::data::local::common::db
