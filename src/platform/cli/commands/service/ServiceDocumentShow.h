#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::service {

// "service manifest show <service ZRI>" and "service openapi show <service ZRI>": one document of a service, its
// manifest or its API definition, printed as the registry sends it (nothing when the answer has no body; nothing in
// quiet output).
class ServiceDocumentShow final : public OneParameter<TextCommand> {
public:
    static constexpr std::size_t SERVICE_ZRI = 0;
    enum class Document { MANIFEST, OPEN_API };

    explicit ServiceDocumentShow(Document document)
        : OneParameter({.scope = ScopeFeature::OPTION}, "service ZRI"), document_(document) {}
    std::string getDescription() const override {
        return document_ == Document::MANIFEST ? "Shows manifest file for a service" : "Shows the details of a service";
    }
    std::string executeVerbose(ExecutionContext& context) override;

private:
    Document document_;
};

}  // namespace ostrel::platform::cli::commands::service
