#pragma once

#include "platform/data/local/dataservice/tools/copy/Command.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

class CopyCommand;

// The step lists of the copy commands, new step objects on every call. Each step is constructed with the command
// (`Step(CopyCommand&)`) and reads everything from it.
struct CopySteps {
    // LogConfiguration, CopyStateInit, ConfigurationInit, VersionedInit, VolatileInit, StreamInit, IndexInit,
    // ObjectstoreInit.
    static Commands initSteps(CopyCommand& command);
    // VersionedPull, VolatilePull, StreamPull, IndexPull, ObjectstorePull.
    static Commands pullSteps(CopyCommand& command);
    // LogConfiguration, ConfigurationPull.
    static Commands updateSteps(CopyCommand& command);
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
