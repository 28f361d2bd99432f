// Answers of the app, key, secret, trusted domain, identity provider, device and authorization services read into
// their records: reading fails only with the record mapper's failure; a record that was read gives its text form and
// hash code, and its JSON reads back into a record whose JSON is the same from then on.
#include <string>

#include "CliRecordCheck.h"
#include "platform/cli/aaa/authentication/model/AppRecords.h"
#include "platform/cli/aaa/authentication/model/KeyRecords.h"
#include "platform/cli/aaa/authentication/model/SamlIdpRecords.h"
#include "platform/cli/aaa/authentication/model/SecretRecords.h"
#include "platform/cli/aaa/authentication/model/TrustedDomainRecords.h"
#include "platform/cli/aaa/device/management/model/DeviceRecords.h"
#include "platform/cli/aaa/model/AuthorizationRecords.h"
#include "platform/cli/aaa/selfservice/model/AdditionalResponseAttrs.h"

using namespace ostrel::platform::cli;
namespace authentication = aaa::authentication::model;

namespace {

template <class T>
void check(std::string_view answer) {
    qev::fuzz::checkCliRecord<T>(answer);
}

using Check = void (*)(std::string_view);
const Check checks[] = {
    &check<authentication::App>,
    &check<authentication::AppPageWithToken>,
    &check<authentication::CreateAccessKeyResponse>,
    &check<authentication::AccessKeyPageWithToken>,
    &check<authentication::ApiKey>,
    &check<authentication::ApiKeyPageWToken>,
    &check<authentication::Secret>,
    &check<authentication::SecretPageWToken>,
    &check<authentication::TrustedDomainPartialSuccessResponse>,
    &check<authentication::TrustedDomainPageWToken>,
    &check<authentication::GetEnableTrustedDomainsResponse>,
    &check<authentication::SamlIdpConfigResponse>,
    &check<authentication::SamlIdpConfigValidateOnlyResponse>,
    &check<authentication::SamlIdpConfigResponseWithPageToken>,
    &check<authentication::IdpTemplateResponseWithPageToken>,
    &check<aaa::device::management::model::DeviceList>,
    &check<aaa::model::AuthorizationResponse>,
    &check<aaa::selfservice::model::AdditionalResponseAttrs>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    checks[choice % std::size(checks)](input.rest());
    return 0;
}
