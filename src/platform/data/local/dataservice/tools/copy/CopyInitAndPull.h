/*
 * Extends the init command with a pull phase, so that one command yields the steps of both, while
 * pullSubCommands gives the pull part alone. The using-declarations make the inherited message
 * count, time window and version options public here.
 */
#pragma once

#include "platform/data/local/dataservice/tools/copy/CopyInit.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

// Create: the 8 init steps, then the 5 pull steps.
class AbstractCopyInitAndPull : public AbstractCopyInit {
public:
    Commands subCommands() override;
    // VersionedPull, VolatilePull, StreamPull, IndexPull, ObjectstorePull.
    Commands pullSubCommands();

    using CopyCommand::withMessageCount;
    using CopyCommand::withTimeWindow;
    using CopyCommand::withToVersion;

protected:
    using AbstractCopyInit::AbstractCopyInit;
};

class CopyInitAndPull : public AbstractCopyInitAndPull {
public:
    CopyInitAndPull(zri::ZRI zri, base::runtime::Runtime& runtime) : AbstractCopyInitAndPull(std::move(zri), runtime) {}
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
