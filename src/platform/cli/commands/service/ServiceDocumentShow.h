#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::service {

// The base of "service manifest show" and "service openapi show": one document of a service, printed as the
// registry sends it (nothing when the answer has no body; nothing in quiet output).
class ServiceDocumentShow : public OneParameter<TextCommand> {
public:
    static constexpr std::size_t SERVICE_ZRI = 0;
    enum class Document { MANIFEST, OPEN_API };

    std::string executeVerbose(ExecutionContext& context) final;

protected:
    explicit ServiceDocumentShow(Document document)
        : OneParameter({.scope = ScopeFeature::OPTION}, "service ZRI"), document_(document) {}

private:
    Document document_;
};

}  // namespace ostrel::platform::cli::commands::service
