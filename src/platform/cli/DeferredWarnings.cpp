#include "platform/cli/DeferredWarnings.h"

#include <mutex>
#include <utility>

#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli {

namespace {

std::mutex& queueMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& queue() {
    static std::vector<std::string> warnings;
    return warnings;
}

}  // namespace

void DeferredWarnings::add(std::string text) {
    std::lock_guard lock(queueMutex());
    queue().push_back(std::move(text));
}

std::vector<std::string> DeferredWarnings::take() {
    std::lock_guard lock(queueMutex());
    return std::exchange(queue(), {});
}

void DeferredWarnings::flush() {
    for (const auto& warning : take()) ConsolePrinter::printWarning(warning);
}

}  // namespace ostrel::platform::cli
