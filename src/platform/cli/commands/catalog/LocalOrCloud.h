#pragma once

#include "platform/cli/ClientConfigurationMode.h"
#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::catalog {

// A catalog command that also runs under the local catalog commands (`local_`): there in `LocalMode`, else in the
// fast warm-up mode; its scope is the option.
template <class Base, ClientConfigurationMode LocalMode = ClientConfigurationMode::LOCAL_OFFLINE>
class LocalOrCloud : public Base {
public:
    ClientConfigurationMode getClientConfigurationMode() const override {
        return local_ ? LocalMode : ClientConfigurationMode::FAST_WARM_UP;
    }

protected:
    explicit LocalOrCloud(bool local) : Base({.scope = ScopeFeature::OPTION}), local_(local) {}

    bool local_ = false;
};

}  // namespace ostrel::platform::cli::commands::catalog
