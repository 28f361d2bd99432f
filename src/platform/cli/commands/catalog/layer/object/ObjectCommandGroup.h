#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cli/ClientConfigurationMode.h"
#include "platform/cli/Command.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace base::runtime {
class Runtime;
}  // namespace base::runtime

namespace ostrel::platform::cli {
class CommandOptions;
class ExecutionContext;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object": the objects of an object-store layer. The layer group hands it its local flag, and it
// hands the flag on to every child.
class ObjectCommandGroup final : public TableGroup {
public:
    explicit ObjectCommandGroup(bool local = false);
};

// The mode of every object command: local-offline in the local tree, else fast-warm-up.
inline ClientConfigurationMode objectClientConfigurationMode(bool local) {
    return local ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

// A text command on one object (delete, get, put, copy): the catalog and layer, the key, and the local flag.
class ObjectTextCommand : public TextCommand {
public:
    ClientConfigurationMode getClientConfigurationMode() const override {
        return objectClientConfigurationMode(local_);
    }
    bool isLocal() const { return local_; }

protected:
    explicit ObjectTextCommand(bool local) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}
    // After the "=" separator: "<catalog ZRI> <layer ID>" and the required --key, described by `keyDescription`.
    void declareObjectKey(CommandOptions& options, const char* keyDescription);

    std::vector<std::string> catLayer_;
    std::string key_;

private:
    bool local_;
};

// What every object command has before its one operation: the catalog (known to exist), the layer id as given, the
// run's data client runtime and settings.
struct ObjectCommandTarget {
    zri::ZRI catalog;
    std::string layerId;
    base::runtime::Runtime* runtime = nullptr;
    data::client::Settings settings;
};

// Reads the main parameter "<catalog ZRI> <layer ID>", obtains the runtime and settings of the run and checks that
// the catalog exists (ResourceNotFoundException otherwise).
ObjectCommandTarget prepareObjectCommand(ExecutionContext& context, const std::vector<std::string>& catLayer);

// The value of a completed wait; a failure of the wait leaves as std::runtime_error `message` with it nested.
template <class F>
auto awaitObjectOperation(const F& future, const std::string& message) -> decltype(future.get()) {
    try {
        return future.get();
    } catch (...) {
        std::throw_with_nested(std::runtime_error(message));
    }
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
