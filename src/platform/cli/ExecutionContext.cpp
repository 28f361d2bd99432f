#include "platform/cli/ExecutionContext.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/cli/ActorSystem.h"
#include "platform/cli/ExecutionContextState.h"

namespace ostrel::platform::cli {

namespace {

ExecutionContext::ActorSystemFactory& actorSystemFactory() {
    static ExecutionContext::ActorSystemFactory factory;
    return factory;
}

ExecutionContext::LocalDataServiceFactory& localDataServiceFactory() {
    static ExecutionContext::LocalDataServiceFactory factory;
    return factory;
}

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

ExecutionContext::ExecutionContext() : state_(std::make_unique<State>()) {}

ExecutionContext::~ExecutionContext() {
    try {
        teardown();
    } catch (...) {
        // The run's exit path reports teardown failures; a destructor must not throw.
    }
}

OutputFormat ExecutionContext::outputFormatOf(const std::optional<std::string>& value) {
    if (!value || value->empty()) return OutputFormat::VERBOSE;
    if (auto format = outputFormatByValue(*value)) return *format;
    throw std::runtime_error("QEV_OUTPUT accepts values json, quiet, verbose, csv but \"" + *value + "\" was given");
}

OutputFormat ExecutionContext::getDefaultOutputFormat() const {
    return outputFormatOf(environmentValue("QEV_OUTPUT"));
}

std::optional<std::string> ExecutionContext::getLocalDataServiceFolder() const {
    return environmentValue("OSTREL_LOCAL_FOLDER");
}

std::optional<std::string> ExecutionContext::effectiveScope(const std::optional<std::string>& scope) {
    if (!scope) return std::nullopt;
    if (scope->find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    if (*scope == "null") return std::nullopt;
    return scope;
}

std::shared_ptr<ActorSystem> ExecutionContext::supplyActorSystem() {
    if (actorSystem) return actorSystem;
    auto& factory = actorSystemFactory();
    actorSystem = factory ? factory(*this) : ActorSystem::create(*this);
    return actorSystem;
}

std::shared_ptr<LocalDataService> ExecutionContext::supplyAndStartLocalDataService() {
    if (localDataService) return localDataService;
    auto& factory = localDataServiceFactory();
    if (!factory) throw std::runtime_error("The local data service is not available in this build");
    localDataService = factory(*this);
    return localDataService;
}

void ExecutionContext::setActorSystemFactory(ActorSystemFactory factory) {
    actorSystemFactory() = std::move(factory);
}

void ExecutionContext::setLocalDataServiceFactory(LocalDataServiceFactory factory) {
    localDataServiceFactory() = std::move(factory);
}

void ExecutionContext::addTeardownTask(std::function<void()> task) {
    teardownTasks_.push_back(std::move(task));
}

void ExecutionContext::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    bool failed = false;
    // Every task runs, also after a failure, so nothing is left running.
    for (auto it = teardownTasks_.rbegin(); it != teardownTasks_.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            failed = true;
        }
    }
    teardownTasks_.clear();
    localDataService.reset();
    actorSystem.reset();
    if (failed) throw std::runtime_error("Failed to shutdown the actor system");
}

}  // namespace ostrel::platform::cli
