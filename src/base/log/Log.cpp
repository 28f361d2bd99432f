/*
 * Hands out one shared logger per name and keeps all of them on the same layout, level and sink. A
 * mutex-guarded Registry holds the loggers, so setRootLevel and setSink also reach those fetched
 * long before. The formatter runs on the thread that logs, which lets it read that thread's name
 * and source from thread-local strings; it masks secrets in the message on the way out. The level
 * starts at off, so loggers stay silent until setRootLevel is called.
 */
#include "base/log/Log.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <atomic>
#include <map>
#include <mutex>

#include "base/log/Secrets.h"
#include "base/text/Text.h"

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#else
#include <thread>
#endif

namespace base::log {

namespace {

thread_local std::string threadName;
thread_local std::string threadSource;

#ifdef __linux__
// On Linux the first thread's kernel thread id equals the process id, so no id has to be saved at
// start-up.
bool isMainThread() {
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}
#else
// The program's static initialisation runs on its main thread.
const std::thread::id mainThread = std::this_thread::get_id();

bool isMainThread() {
    return std::this_thread::get_id() == mainThread;
}
#endif

std::string_view levelText(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
            return "TRACE";
        case spdlog::level::debug:
            return "DEBUG";
        case spdlog::level::info:
            return "INFO";
        case spdlog::level::warn:
            return "WARN";
        case spdlog::level::err:
            return "ERROR";
        case spdlog::level::critical:
            return "CRITICAL";
        default:
            return "OFF";
    }
}

void append(std::string_view text, spdlog::memory_buf_t& dest) {
    dest.append(text.data(), text.data() + text.size());
}

class LevelFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        append(levelText(msg.level), dest);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelFlag>(); }
};

// Reads the name while formatting, so it needs a synchronous logger: with an asynchronous one the
// worker thread's name would show instead. SourceFlag has the same need.
class ThreadFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
        append(currentThreadName(), dest);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<ThreadFlag>(); }
};

class SourceFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
        append(currentSource(), dest);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<SourceFlag>(); }
};

// The message with the run's known secrets masked.
class MessageFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        // The default sink holds its lock here and redactSecrets takes the secret store's mutex
        // inside it, so the store's code must not log.
        append(redactSecrets(std::string_view(msg.payload.data(), msg.payload.size())), dest);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<MessageFlag>(); }
};

std::unique_ptr<spdlog::formatter> makeFormatter() {
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    // Letters are registered before set_pattern, which looks them up as it compiles the pattern.
    // %n, the logger's name, and the time fields are spdlog's own.
    formatter->add_flag<LevelFlag>('K').add_flag<ThreadFlag>('N').add_flag<SourceFlag>('Q').add_flag<MessageFlag>('V');
    formatter->set_pattern("[%K] [%m.%d/%Y %H:%M:%S,%e] [%N] [%Q] - %n %V");
    return formatter;
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, Logger, std::less<>> loggers;
    spdlog::sink_ptr sink;
    std::atomic<spdlog::level::level_enum> level{spdlog::level::off};

    spdlog::sink_ptr stderrSink() {
        static auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        return sink;
    }

    // Overwrites the formatter and level of the sink it is given. The sink passes everything from
    // trace up, which leaves the loggers' level as the only filter.
    void useSink(spdlog::sink_ptr newSink) {
        sink = newSink ? std::move(newSink) : stderrSink();
        sink->set_formatter(makeFormatter());
        sink->set_level(spdlog::level::trace);
    }
};

// Built on first use and never deleted, so code that logs while statics are being destroyed still
// finds the mutex and the map.
Registry& registry() {
    static Registry* instance = [] {
        auto* r = new Registry();
        r->useSink(nullptr);
        return r;
    }();
    return *instance;
}

}  // namespace

Logger getLogger(const std::string& shortName) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.loggers.find(shortName);
    if (found != r.loggers.end()) return found->second;
    auto logger = std::make_shared<spdlog::logger>(shortName, r.sink);
    // Level and map entry are handled under one lock: a concurrent setRootLevel has either stored
    // its level before this read or finds the new logger in the map.
    logger->set_level(r.level.load());
    // Flushes after each line, so the last lines before a crash are not left in a sink's buffer.
    logger->flush_on(spdlog::level::trace);
    r.loggers.emplace(shortName, logger);
    return logger;
}

void setRootLevel(spdlog::level::level_enum level) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.level = level;
    for (auto& [name, logger] : r.loggers) logger->set_level(level);
}

spdlog::level::level_enum rootLevel() {
    return registry().level.load();
}

void setSink(spdlog::sink_ptr sink) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.useSink(std::move(sink));
    for (auto& [name, logger] : r.loggers) {
        // A logger reads its sink list without taking this mutex, which is why no other thread may
        // log during the swap.
        logger->sinks().clear();
        logger->sinks().push_back(r.sink);
    }
}

void setCurrentThreadName(std::string name) {
    threadName = std::move(name);
}

std::string currentThreadName() {
    if (!threadName.empty()) return threadName;
    if (isMainThread()) return "main";
    return "thread-" + std::to_string(spdlog::details::os::thread_id());
}

void setCurrentSource(std::string source) {
    threadSource = std::move(source);
}

std::string currentSource() {
    return threadSource.empty() ? "-" : threadSource;
}

// The old source is copied before the body overwrites it. With scope "b" inside scope "a", lines
// show b, then a again. A scope must end on the thread that began it, since the string is per
// thread.
SourceScope::SourceScope(std::string source) : previous_(threadSource) {
    threadSource = std::move(source);
}

SourceScope::~SourceScope() {
    threadSource = std::move(previous_);
}

bool isSecretHeader(std::string_view name) {
    return base::text::equalsIgnoreCase(name, "Authorization") ||
           base::text::equalsIgnoreCase(name, "Proxy-Authorization");
}

std::string maskHeaderValue(std::string_view name, std::string_view value) {
    return isSecretHeader(name) ? std::string(SECRET_MASK) : std::string(value);
}

}  // namespace base::log
