#include "platform/cli/commands/secret/Update.h"

#include "base/fs/Utf8Path.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/authentication/api/SecretManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/secret/SecretContent.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::secret {

using aaa::authentication::api::SecretManagementApi;

namespace model = aaa::authentication::model;

void Update::declareOptions(CommandOptions& options) {
    declareSecretZri(options, params_);
    options.option("--name", name_).description("The name of the external secret");
    options.option("--type", type_).description("The type of the external secret. Must be either 'custom' or 'aws'");
    declareFilename(options, filename_);
    options.option("--secret-content", secretContent_)
        .validateWith<PathToFileValidator>()
        .description("Path to the config file with the secret");
    options.option("--expires", expires_)
        .description("The expiration date of a secret. The timestamp must match the\n  ISO-8601 format "
                     "yyyy-MM-ddTHH:mm:ss");
}

model::Secret Update::executeRecord(ExecutionContext& context) {
    model::UpdateSecretRequest request;
    if (type_) request.type = base::text::findEnum<model::UpdateSecretRequest::TypeEnum>(SecretTypeValidator::validate(*type_));
    if (secretContent_) request.secret = SecretContent::validateAndGetSecret(base::fs::pathFromUtf8(*secretContent_));
    const auto client = apiclient::restClient<apiclient::AuthenticationClientFactory, SecretManagementApi>(context);
    request.name = name_;
    request.filename = filename_;
    request.expires = expires_;
    return SecretManagementApi::updateSecret(client, params_.at(0), request).value_or(model::Secret{});
}

}  // namespace ostrel::platform::cli::commands::secret
