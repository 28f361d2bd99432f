/*
 * Creates, changes, shows, removes and lists the permissions that let projects link a resource.
 * Apart from the listing, the commands name a resource and a target, held together in
 * AvailabilityTarget; the target is one project or, for "all-projects", the realm of the signed-in
 * app. Names are parsed into their normal form before they go into request bodies, and the service
 * part of the resource name decides between the schema service and the project-management service.
 * The commands that return JSON store styled_ while executing, because their quiet formatter gets
 * no format helper.
 */
#include "platform/cli/commands/resource/link/availability/AvailabilityCommands.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ResourceInfoAndManagementApi.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/ResourceLinkAvailabilityParamValidator.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::resource::link::availability {

using aaa::project::management::api::ResourceInfoAndManagementApi;
using aaa::project::management::model::LinkableResource;
using artifact::api::SchemasApi;
using H = ConsoleFormatHelper;
using P = ResourceLinkAvailabilityProperties;

namespace {

// Shared by the labels of show in both its full and its quiet form, so that the values line up.
constexpr int LABEL_WIDTH = 25;
const char* const ALL_PROJECTS = "all-projects";
const char* const RESOURCES = "resources";

std::string normalForm(const std::string& text) {
    return zri::ZRI::fromString(text).toString();
}

// The resource name of the realm of the signed-in app (one request for the realm).
std::string realmZri(ExecutionContext& context) {
    const std::string realm = aaa::selfservice::realmOf(context);
    return zri::ZriUtil::buildZRI(zri::PrincipalEnum::REALM, context.getPartition(), realm, realm).toString();
}

// The link availability to send: the resource in its normal form, the actions and the target (the realm's resource
// name for every project).
LinkableResource linkableResource(const std::string& resource, std::vector<std::string> actions,
                                  const AvailabilityTarget& target, const std::string& realm) {
    LinkableResource body;
    body.resource = resource;
    body.allowedActions = std::move(actions);
    // Exactly one of the two target fields is set, and Update relies on that when it picks the
    // target for its request. The realm argument is read just for "all-projects", so callers may
    // pass an empty string for a project target.
    if (target.toAllProjects()) {
        body.realmZri = realm;
    } else {
        body.projectZri = normalForm(target.availableTo);
    }
    return body;
}

// The pointer refers into the given object and is valid only as long as that object lives; null
// stands for a missing member or one that is not an array.
const boost::json::array* arrayAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_array() ? &value->as_array() : nullptr;
}

std::string actionsText(const boost::json::object& object) {
    // Stands in for a missing action list, so that it is formatted like an empty one.
    static const boost::json::array none;
    const auto* actions = arrayAt(object, valueOf(P::ALLOWED_ACTIONS));
    return H::formatStringArray(actions ? *actions : none);
}

// The project of a link availability, else its realm; "" when it names neither.
std::string displayName(const std::optional<std::string>& project, const std::optional<std::string>& realm) {
    // An empty project counts as absent, so the realm is shown instead of a blank cell.
    if (project && !project->empty()) return *project;
    return realm.value_or("");
}

std::optional<std::string> textAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    // A member that is missing, null or of another kind gives no value, which lets show leave its
    // line out.
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(value->as_string());
}

}  // namespace

// The enum's text doubles as the JSON member name in the lookups of this code, so renaming an enum
// text also changes which members are found.
std::string_view valueOf(ResourceLinkAvailabilityProperties property) {
    return base::text::enumText(property);
}

// The list command takes its default limit as a constructor argument; the others are built without
// one.
AvailabilityCommandGroup::AvailabilityCommandGroup()
    : TableGroup("Manages the availability of resources to link to other projects",
                 {{"create", child<Create>},
                  {"update", child<Update>},
                  {"show", child<Show>},
                  {"delete", child<Delete>},
                  {"list", child<List, List::DEFAULT_LIMIT>}}) {}

void AvailabilityTarget::declareResource(CommandOptions& options) {
    declareRequiredParameter(options, params, "resource ZRI");
}

// Kept apart from declareResource so that each command can supply its own help text and put
// --actions before or after this option.
void AvailabilityTarget::declareAvailableTo(CommandOptions& options, std::string description) {
    options.option("--available-to", availableTo)
        .required()
        .description(std::move(description))
        .validateWith<ResourceLinkAvailabilityParamValidator>();
}

bool AvailabilityTarget::toAllProjects() const {
    // Case is ignored, so "All-Projects" also means the realm. Every choice between project and
    // realm goes through this test, which keeps request and message in agreement.
    return base::text::equalsIgnoreCase(availableTo, ALL_PROJECTS);
}

// ---- create and update -------------------------------------------------------------------------------------------

std::string AvailabilityChange::formatJson(const boost::json::object&, const ConsoleFormatHelper& format) {
    // The message rests on the typed target alone, not on the result, so it has the same wording
    // whatever the service returned.
    if (target_.toAllProjects()) {
        return "Resource " + format.formatZri(target_.resource()) +
               " has been made available for linking to all projects in the realm";
    }
    return "Resource " + format.formatZri(target_.resource()) + " has been made available for linking to the project " +
           format.formatZri(target_.availableTo);
}

std::string AvailabilityChange::formatJsonAsQuiet(const boost::json::object& result) {
    // The title's styling comes from styled_, so executeJson must have run before this method.
    std::string text = base::LINE_SEPARATOR + H(styled_).bold(H::padRight("allowed actions", 1)) + base::LINE_SEPARATOR;
    if (const auto* actions = result.if_contains(valueOf(P::ALLOWED_ACTIONS)); actions && actions->is_array()) {
        for (const auto& action : actions->as_array()) text += H::valueText(&action) + base::LINE_SEPARATOR;
    }
    return text;
}

// ---- create ------------------------------------------------------------------------------------------------------

void Create::declareOptions(CommandOptions& options) {
    target_.declareResource(options);
    target_.declareAvailableTo(options,
                               "Either the <project ZRI> that the resource is made available to link or "
                               "\"all-projects\" \n  to make the resource available to link to all projects in the "
                               "organization");
    // Optional here, unlike in Update: an empty list makes executeJson choose a default action.
    // The option takes several words, as in "--actions a b".
    options.option("--actions", listOfAllowedActions_)
        .variableArity()
        .noSplit()
        .description(
            "Space separated list of allowed actions for the resource to be made available to link\n"
            "  Use the qev resource action list command for your specified resource type to find out allowed "
            "actions")
        .validateWith<ResourceLinkAvailabilityParamValidator>();
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    // Stored before anything else, because formatJsonAsQuiet has no other way to learn whether to
    // style its title.
    styled_ = context.console().format().isHuman();
    const zri::ZRI parsed = zri::ZRI::fromString(target_.resource());
    const std::string& resource = parsed.toString();
    // Schemas have their own service and request type, whose body is filled with the target alone
    // and carries no actions.
    if (parsed.service() == "schema") {
        const auto schemas = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
        // Looked up for a project target as well, so a failing realm request stops the command in
        // either case.
        const std::string realm = realmZri(context);
        artifact::model::MakeSchemaLinkableRequest body;
        if (target_.toAllProjects()) {
            body.realmZri = realm;
        } else {
            body.project = normalForm(target_.availableTo);
        }
        return toJSON(SchemasApi::makeSchemaLinkable(schemas, resource, body)
                          .value_or(artifact::model::MakeSchemaLinkableResponse{}));
    }
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context);
    const std::string realm = realmZri(context);
    std::vector<std::string> actions = listOfAllowedActions_;
    // The default applies only when no actions were typed; typed ones replace it and are not added
    // to it. A pipeline template gets "read", any other resource in this branch "readResource".
    if (actions.empty()) actions = {parsed.service() == "pipeline-template" ? "read" : "readResource"};
    const LinkableResource body = linkableResource(resource, std::move(actions), target_, realm);
    return toJSON(ResourceInfoAndManagementApi::makeResourceLinkable(api, resource, body).value_or(LinkableResource{}));
}

// ---- update ------------------------------------------------------------------------------------------------------

void Update::declareOptions(CommandOptions& options) {
    target_.declareResource(options);
    // Required, so the list can be passed on without a default such as the one in Create.
    options.option("--actions", listOfAllowedActions_)
        .required()
        .variableArity()
        .noSplit()
        .description(
            "List of actions allowed to be made available to link to a project or the realm\n"
            "  Use the qev resource action list command for your specified resource type to find out allowed "
            "actions")
        .validateWith<ResourceLinkAvailabilityParamValidator>();
    target_.declareAvailableTo(options,
                               "Either the <project ZRI> that the resource is made available to link or "
                               "\"all-projects\" \n  for making the resource available to link to all projects in "
                               "the organization");
}

boost::json::object Update::executeJson(ExecutionContext& context) {
    styled_ = context.console().format().isHuman();
    const zri::ZRI parsed = zri::ZRI::fromString(target_.resource());
    // Refused before a client is created or the realm is requested, so nothing has been sent when
    // the exception leaves.
    if (parsed.service() == "schema" || parsed.service() == "artifact") {
        throw std::invalid_argument("The schema resource type is not supported by the command");
    }
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context);
    // The realm costs a request, so it is fetched just when the target needs it. The empty string
    // is not read otherwise, because linkableResource then fills the project field.
    const std::string realm = target_.toAllProjects() ? realmZri(context) : std::string();
    const LinkableResource body = linkableResource(parsed.toString(), listOfAllowedActions_, target_, realm);
    // Dereferencing the realm is valid because linkableResource sets it whenever it leaves the
    // project unset.
    ResourceInfoAndManagementApi::updateResourceLinkability(api, target_.resource(),
                                                            body.projectZri ? *body.projectZri : *body.realmZri, body);
    // The result is the body that was sent, not an answer of the service, so the output repeats
    // what was requested.
    return toJSON(body);
}

// ---- show --------------------------------------------------------------------------------------------------------

void Show::declareOptions(CommandOptions& options) {
    target_.declareResource(options);
    target_.declareAvailableTo(options,
                               "Either the <project ZRI> that the resource is made available to link or "
                               "\"all-projects\" \n  to show resource made available to link to all projects in the "
                               "organization");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    styled_ = context.console().format().isHuman();
    const std::string resource = normalForm(target_.resource());
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context);
    // The availability is looked up by resource and target together, so "all-projects" has to be
    // resolved to the realm's name first.
    const std::string target = target_.toAllProjects() ? realmZri(context) : normalForm(target_.availableTo);
    // A missing answer becomes a default record, so the format methods have an object to read.
    return toJSON(
        ResourceInfoAndManagementApi::getResourceLinkability(api, resource, target).value_or(LinkableResource{}));
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto label = [&](std::string_view text) { return format.bold(H::padRight(text, LABEL_WIDTH)); };
    std::string text = base::LINE_SEPARATOR + label("resource") +
                       format.formatZri(textAt(result, valueOf(P::RESOURCE)).value_or("")) + base::LINE_SEPARATOR;
    // Prints a line for each target that the answer holds as text, the project before the realm;
    // an answer with just a realm gives one line.
    for (const P key : {P::PROJECT_ZRI, P::REALM_ZRI}) {
        if (const auto value = textAt(result, valueOf(key))) {
            text += label(valueOf(key)) + format.formatZri(*value) + base::LINE_SEPARATOR;
        }
    }
    return text + label("allowedActions") + actionsText(result) + base::LINE_SEPARATOR;
}

// Leaves out the resource and the target and keeps the action line with its label. As in create
// and update, the styling is what executeJson stored.
std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return base::LINE_SEPARATOR + H(styled_).bold(H::padRight("allowedActions", LABEL_WIDTH)) + actionsText(result) +
           base::LINE_SEPARATOR;
}

// ---- delete ------------------------------------------------------------------------------------------------------

void Delete::declareOptions(CommandOptions& options) {
    target_.declareResource(options);
    target_.declareAvailableTo(options,
                               "Either the <project ZRI> for making the resource unavailable to link to a project or "
                               "\"all-projects\" \n  for making the resource unavailable to link to all projects in "
                               "the organization");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const zri::ZRI parsed = zri::ZRI::fromString(target_.resource());
    const std::string& resource = parsed.toString();
    // Needed for a project target too, because the next line compares the typed target with it.
    const std::string realm = realmZri(context);
    // Someone may type the realm's own name instead of "all-projects"; that also counts as the
    // realm and gets the realm message. The comparison is exact, on the text as typed.
    const bool toRealm = target_.toAllProjects() || target_.availableTo == realm;
    const std::string target = target_.toAllProjects() ? realm : normalForm(target_.availableTo);
    // Both service names are removed through the schema service, the remaining ones through the
    // project-management service.
    if (parsed.service() == "schema" || parsed.service() == "artifact") {
        const auto schemas = apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context);
        SchemasApi::removeSchemaLinkability(schemas, resource, target);
    } else {
        const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context);
        ResourceInfoAndManagementApi::removeResourceLinkability(api, resource, target);
    }
    const ConsoleFormatHelper format = context.console().format();
    // The message is built after the removal, so an exception from the request leaves no success
    // text. The realm form adds a note because permissions given directly to a project are
    // separate entries and stay in place.
    if (toRealm) {
        return "Resource " + format.formatZri(target_.resource()) +
               " has been made unavailable for linking for all projects in the realm" + base::LINE_SEPARATOR +
               format.formatNoteMessage("Any direct project specific resource link availability is not affected");
    }
    return "Resource " + format.formatZri(target_.resource()) +
           " has been made unavailable for linking to the project " + format.formatZri(target_.availableTo);
}

// ---- list --------------------------------------------------------------------------------------------------------

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "resource ZRI");
    options.option("--limit", limit_)
        .description("Specify the maximum number of availability objects returned in the result. Default is 10")
        .validateWith<NonNegativeNumberValidator>();
}

// Reads all rows before it builds the columns, because the width of the first column depends on
// the longest name.
List::Listing List::readListing(ExecutionContext& context) {
    std::vector<Linkable> rows;
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context);
    const std::string resource = normalForm(params_.at(0));
    std::int32_t maxZriLength = 0;
    for (const auto& item : commands::project::ResourceCommandUtil::getLinkableResources(api, resource, limit_)) {
        // Uses the same function as the ZRI cell below, so the measured text is the printed text;
        // a change to one must reach the other.
        const std::string name = displayName(item.projectZri, item.realmZri);
        maxZriLength = std::max(maxZriLength, static_cast<std::int32_t>(name.size()));
        rows.push_back(item);
    }
    // A longest name of 60 bytes gives a width of 65. With no rows the width is 5, which still
    // holds the title "ZRI".
    Columns<Linkable> columns =
        Columns<Linkable>(RESOURCES)
            .column("ZRI", "zri", [](const Linkable& item) { return displayName(item.projectZri, item.realmZri); })
            .widthUnspaced(maxZriLength + 5)
            .style(zriStyle())
            .column("allowed actions", "allowedActions",
                    [](const Linkable& item) {
                        return commands::project::ResourceCommandUtil::allowedActionsText(item.allowedActions);
                    })
            .boldEachTitle()
            .footer(hintFooter("qev resource link availability show <resource ZRI> [command options]",
                               "to display more information about the resource availability"))
            .blankLineBeforeQuiet()
            .blankLineAfterQuiet()
            .rowJson([](const Linkable& item) -> boost::json::value { return JsonCommandBase::toJSON(item); });
    return {std::move(rows), std::move(columns)};
}

}  // namespace ostrel::platform::cli::commands::resource::link::availability
