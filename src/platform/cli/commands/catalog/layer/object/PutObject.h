#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/layer/object/ObjectCommandGroup.h"
#include "platform/data/client/model/Layer.h"

namespace ostrel::platform::cli::commands::catalog::layer::object {

// "catalog layer object put <catalog ZRI> <layer ID> --key=<key>": uploads a file, or standard input without
// `--data` or with "-", to the key, declaring the content type and encoding given; the data is never compressed here.
class PutObject final : public ObjectTextCommand {
public:
    explicit PutObject(bool local = false) : ObjectTextCommand(local) {}

    std::string getDescription() const override { return "Uploads a BLOB to the object store layer"; }
    std::string executeVerbose(ExecutionContext& context) override;

    // Returns when the value is a media type (type/subtype with optional parameters); otherwise std::runtime_error
    // "The content type <value> is invalid".
    static void validateContentType(const std::string& contentType);
    // gzip for "gzip" in any letter case, nothing for the empty text; otherwise std::runtime_error
    // "The content encoding <value as typed> can't be parsed".
    static std::optional<data::client::model::ContentEncoding> parseContentEncoding(const std::string& contentEncoding);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> dataFilePath_;
    std::optional<std::string> contentType_;
    std::string contentEncoding_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::object
