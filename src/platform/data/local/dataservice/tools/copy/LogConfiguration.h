#pragma once

#include "platform/data/local/dataservice/tools/copy/Command.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

class CopyCommand;

// First step of every copy: prints, through the command's console, the source catalog, the layer selection and the
// partition filters (one line each, in the order the command holds them). Writes nothing to the catalog file; the
// texts are built only when the console prints them.
class LogConfiguration : public Command {
public:
    explicit LogConfiguration(CopyCommand& context) : context_(context) {}

    void execute() override;

private:
    CopyCommand& context_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
