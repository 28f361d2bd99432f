/*
 * Checks that the delete, disable and enable commands of the access key, API key and secret groups
 * each carry their own description. One table drives the test: a row names a group, a child
 * command and the exact text, and the loop asks the group for its children and compares.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/cli/commands/app/key/KeyCommandGroup.h"
#include "platform/cli/commands/secret/SecretCommandGroup.h"

namespace {

using ostrel::platform::cli::CommandGroup;
using ostrel::platform::cli::commands::app::key::AccessKeyCommandGroup;
using ostrel::platform::cli::commands::app::key::ApiKeyCommandGroup;
using ostrel::platform::cli::commands::secret::SecretCommandGroup;

// Each change command of one kind class describes the change it was made for, whatever the order of its group.
TEST(KindCommands, EachChangeHasItsOwnDescription) {
    AccessKeyCommandGroup access;
    ApiKeyCommandGroup api;
    SecretCommandGroup secret;
    const struct {
        CommandGroup& group;
        const char* child;
        const char* description;
    } cases[] = {
        {access, "delete", "Deletes an access key for an application"},
        {access, "disable", "Disables the access key for the given application"},
        {access, "enable", "Enables the access key for the given application"},
        {api, "delete", "Deletes an API key of an application"},
        {api, "disable", "Disables an API key of an application"},
        {api, "enable", "Enables an API key of an application"},
        {secret, "delete", "Deletes a secret"},
        {secret, "disable", "Disables a secret"},
        {secret, "enable", "Enables a secret"},
    };
    for (const auto& c : cases) {
        const auto children = c.group.createChildCommands();
        // Guards the at() below, which throws for a key that is not there. A failed ASSERT leaves
        // the test at once, so rows after a missing child are not compared, while a wrong text is
        // reported and the loop goes on.
        ASSERT_TRUE(children.count(c.child)) << c.child;
        EXPECT_EQ(children.at(c.child)->getDescription(), c.description) << c.group.getDescription() << " " << c.child;
    }
}

}  // namespace
