/*
 * Builds the ordered step lists of the copy commands. Each list is written as template arguments,
 * and make turns them into new step objects bound to the given command. The steps read from that
 * command, so it has to outlive the list.
 */
#include "platform/data/local/dataservice/tools/copy/CopySteps.h"

#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/LogConfiguration.h"
#include "platform/data/local/dataservice/tools/copy/impl/ConfigurationCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/IndexCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/ObjectstoreCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/StreamPull.h"
#include "platform/data/local/dataservice/tools/copy/impl/VersionedCopy.h"
#include "platform/data/local/dataservice/tools/copy/impl/VolatileCopy.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace {

// The comma fold runs left to right, so the order of the template arguments is the order of the
// steps: make<A, B> puts A at index 0 and B at index 1. Reordering the arguments below reorders
// the work.
template <class... Steps>
Commands make(CopyCommand& command) {
    Commands steps;
    (steps.push_back(std::make_unique<Steps>(command)), ...);
    return steps;
}

}  // namespace

Commands CopySteps::initSteps(CopyCommand& command) {
    return make<LogConfiguration, impl::CopyStateInit, impl::ConfigurationInit, impl::VersionedInit,
                impl::VolatileInit, impl::StreamInit, impl::IndexInit, impl::ObjectstoreInit>(command);
}

Commands CopySteps::pullSteps(CopyCommand& command) {
    return make<impl::VersionedPull, impl::VolatilePull, impl::StreamPull, impl::IndexPull, impl::ObjectstorePull>(
        command);
}

Commands CopySteps::updateSteps(CopyCommand& command) {
    return make<LogConfiguration, impl::ConfigurationPull>(command);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
