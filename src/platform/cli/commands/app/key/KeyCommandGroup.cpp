#include "platform/cli/commands/app/key/KeyCommandGroup.h"

#include "platform/cli/commands/app/key/KeyListing.h"
#include "platform/cli/commands/app/key/access/Create.h"
#include "platform/cli/commands/app/key/api/Create.h"

namespace ostrel::platform::cli::commands::app::key {

constexpr TableGroup::Child KEY_CHILDREN[] = {{"api", childOf<ApiKeyCommandGroup>},
                                              {"access", childOf<AccessKeyCommandGroup>}};

KeyCommandGroup::KeyCommandGroup() : TableGroup("Manages application keys", KEY_CHILDREN) {}

constexpr TableGroup::Child ACCESS_KEY_CHILDREN[] = {{"create", childOf<access::Create>},
                                                     {"delete", childOf<KeyChange, KeyChange::Kind::ACCESS_DELETE>},
                                                     {"list", childOf<access::List>},
                                                     {"enable", childOf<KeyChange, KeyChange::Kind::ACCESS_ENABLE>},
                                                     {"disable", childOf<KeyChange, KeyChange::Kind::ACCESS_DISABLE>}};

AccessKeyCommandGroup::AccessKeyCommandGroup()
    : TableGroup("Manages access keys of an application", ACCESS_KEY_CHILDREN) {}

constexpr TableGroup::Child API_KEY_CHILDREN[] = {{"create", childOf<api::Create>},
                                                  {"delete", childOf<KeyChange, KeyChange::Kind::API_DELETE>},
                                                  {"list", childOf<api::List>},
                                                  {"enable", childOf<KeyChange, KeyChange::Kind::API_ENABLE>},
                                                  {"disable", childOf<KeyChange, KeyChange::Kind::API_DISABLE>},
                                                  {"update", childOf<api::Update>}};

ApiKeyCommandGroup::ApiKeyCommandGroup() : TableGroup("Manages API keys of an application", API_KEY_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::app::key
