#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/data/client/model/Layer.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object put <catalog ZRI> <layer ID> --key=<key>": uploads a file, or standard input without
// `--data` or with "-", to the key, declaring the content type and encoding given; the data is never compressed here.
class PutObject final : public TextCommand {
public:
    explicit PutObject(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Uploads a BLOB to the object store layer"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    // Returns when the value is a media type (type/subtype with optional parameters); otherwise std::runtime_error
    // "The content type <value> is invalid".
    static void validateContentType(const std::string& contentType);
    // gzip for "gzip" in any letter case, nothing for the empty text; otherwise std::runtime_error
    // "The content encoding <value as typed> can't be parsed".
    static std::optional<data::client::model::ContentEncoding> parseContentEncoding(const std::string& contentEncoding);

    bool isLocal() const { return local_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::string key_;
    std::optional<std::string> dataFilePath_;
    std::optional<std::string> contentType_;
    std::string contentEncoding_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
