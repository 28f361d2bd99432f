#include "platform/cli/commands/secret/Create.h"

#include <stdexcept>

#include "base/fs/Utf8Path.h"
#include "base/text/EnumText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/authentication/api/SecretManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/secret/SecretContent.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::secret {

using aaa::authentication::api::SecretManagementApi;

namespace model = aaa::authentication::model;

namespace {
const std::string& zriOf(const model::Secret& secret) {
    if (!secret.zri) throw std::runtime_error("The service's answer holds no resource name of the secret");
    return *secret.zri;
}
}  // namespace

std::string SecretRecordCommand::formatRecord(const model::Secret& secret, const ConsoleFormatHelper& format) {
    return "Secret " + format.formatZri(zriOf(secret)) + " has been " + verb_;
}

std::string SecretRecordCommand::formatRecordAsQuiet(const model::Secret& secret) {
    return zriOf(secret);
}

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, {"secret name", "secret content", "type"})
        .validateWith<RequiredFieldValidator>();
    options.option("--expires", expires_)
        .description(
            "The expiration date of a secret. The timestamp must match the\n  ISO-8601 format yyyy-MM-ddTHH:mm:ss. "
            "If not specified, the secret\n  doesn't expire");
    options.option("--grant-read-to", grantReadTo_)
        .validateWith<ZriValidator>()
        .description("Grant read access to the secret to the specified app ZRI");
    declareFilename(options, filename_);
}

model::Secret Create::executeRecord(ExecutionContext& context) {
    model::CreateSecretRequest request;
    request.secret = SecretContent::validateAndGetSecret(base::fs::pathFromUtf8(params_.at(1)));
    request.type =
        base::text::findEnum<model::CreateSecretRequest::TypeEnum>(SecretTypeValidator::validate(params_.at(2)));
    const auto client = apiclient::restClient<apiclient::AuthenticationClientFactory, SecretManagementApi>(context);
    request.id = params_.at(0);
    request.name = params_.at(0);
    request.filename = filename_;
    request.expires = expires_;
    return SecretManagementApi::createSecret(client, request, grantReadTo_).value_or(model::Secret{});
}

}  // namespace ostrel::platform::cli::commands::secret
