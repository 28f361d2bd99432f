#include "platform/cli/commands/app/key/KeyCommandGroup.h"

#include "platform/cli/commands/app/key/KeyListing.h"
#include "platform/cli/commands/app/key/access/Create.h"
#include "platform/cli/commands/app/key/api/Create.h"

namespace ostrel::platform::cli::commands::app::key {

KeyCommandGroup::KeyCommandGroup()
    : TableGroup("Manages application keys",
                 {{"api", child<ApiKeyCommandGroup>}, {"access", child<AccessKeyCommandGroup>}}) {}

AccessKeyCommandGroup::AccessKeyCommandGroup()
    : TableGroup("Manages access keys of an application",
                 {{"create", child<access::Create>},
                  {"delete", child<KeyChange, KeyChange::Kind::ACCESS_DELETE>},
                  {"list", child<access::List>},
                  {"enable", child<KeyChange, KeyChange::Kind::ACCESS_ENABLE>},
                  {"disable", child<KeyChange, KeyChange::Kind::ACCESS_DISABLE>}}) {}

ApiKeyCommandGroup::ApiKeyCommandGroup()
    : TableGroup("Manages API keys of an application", {{"create", child<api::Create>},
                                                        {"delete", child<KeyChange, KeyChange::Kind::API_DELETE>},
                                                        {"list", child<api::List>},
                                                        {"enable", child<KeyChange, KeyChange::Kind::API_ENABLE>},
                                                        {"disable", child<KeyChange, KeyChange::Kind::API_DISABLE>},
                                                        {"update", child<api::Update>}}) {}

}  // namespace ostrel::platform::cli::commands::app::key
