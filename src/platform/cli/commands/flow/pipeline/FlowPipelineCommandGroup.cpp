/*
 * Builds the children of the "flow pipeline" node: five commands that act on pipelines directly
 * and five nested groups that bring their own children. Each call constructs a new set, owned by
 * the returned map.
 */
#include "platform/cli/commands/flow/pipeline/FlowPipelineCommandGroup.h"

#include "platform/cli/commands/flow/pipeline/Create.h"
#include "platform/cli/commands/flow/pipeline/Delete.h"
#include "platform/cli/commands/flow/pipeline/List.h"
#include "platform/cli/commands/flow/pipeline/Show.h"
#include "platform/cli/commands/flow/pipeline/Update.h"
#include "platform/cli/commands/flow/pipeline/environment/FlowPipelineEnvironmentCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/profile/FlowPipelineProfileCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/snapshot/FlowPipelineSnapshotCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/template/FlowPipelineTemplateCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

CommandMap FlowPipelineCommandGroup::createChildCommands() {
    CommandMap children;
    // The key is the word typed on the command line. Assigning through [] means that a repeated
    // key would silently replace the earlier command, so names must be unique.
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["update"] = std::make_unique<Update>();
    children["environment"] = std::make_unique<environment::FlowPipelineEnvironmentCommandGroup>();
    children["snapshot"] = std::make_unique<snapshot::FlowPipelineSnapshotCommandGroup>();
    // The namespace is template_ because "template" is a C++ keyword; the word the user types has
    // no underscore.
    children["template"] = std::make_unique<template_::FlowPipelineTemplateCommandGroup>();
    children["version"] = std::make_unique<version::FlowPipelineVersionCommandGroup>();
    children["profile"] = std::make_unique<profile::FlowPipelineProfileCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
