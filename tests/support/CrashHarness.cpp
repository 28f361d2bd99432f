/*
 * Starts a writer process again and again on one database, kills it each time, and holds what the
 * database then contains against what the writer had reported. A round of runCrashHarness goes
 * through spawn, a poll loop that reads the acknowledgement pipe and fixes the kill time, SIGKILL
 * and waitpid, parseAcks and, unless the writer failed, the survey callback. The states vector
 * carries the verdict on each transaction key from round to round, so a key once found committed
 * or absent is held to that later. CrashAck::send belongs to the other end, inside the writer.
 */
#include "CrashHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qev::test {

// Goes on after a short write or an interrupting signal until the whole line is out. The longest
// line has 23 characters (kind, space, 20 for the lowest 64-bit key, newline), so 32 bytes hold it
// with its terminator.
void CrashAck::send(char kind, std::int64_t key) const {
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%c %lld\n", kind, static_cast<long long>(key));
    int written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd_, line + written, static_cast<std::size_t>(length - written));
        if (n < 0 && errno == EINTR) continue;
        // Without its acknowledgements the writer is of no use to the harness.
        if (n <= 0) ::_exit(3);
        written += static_cast<int>(n);
    }
}

std::uint64_t crashSeed() {
    // An empty variable counts as unset, and text that does not start with a number gives seed 0.
    if (const char* text = std::getenv("QEV_CRASH_SEED"); text && *text) return std::strtoull(text, nullptr, 10);
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

std::string CrashFigures::text() const {
    std::ostringstream out;
    out << "kills " << kills << " (" << killsWhileWriting << " while writing), transactions acknowledged "
        << acknowledged << ", unacknowledged at the kill " << inDoubtWhole << " whole / " << inDoubtAbsent
        << " absent, rows checked " << rowsChecked << " (" << finalRows << " in the last survey), lost " << lost
        << ", half-applied " << halfApplied << ", unexpected " << unexpected << ", damaged " << damaged
        << ", integrity failures " << integrityFailures;
    if (timeCapped) out << " (the time cap ended the run)";
    for (const auto& fault : faults) out << "\n  " << fault;
    if (!writerFailure.empty()) out << "\n  writer: " << writerFailure;
    return out.str();
}

namespace {

// The -1 makes a second call do nothing and tells the reading loops that the stream has ended.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

struct Child {
    pid_t pid = -1;
    int ackFd = -1;
    int errFd = -1;
};

// Starts the writer with standard input from /dev/null, standard output and error into one pipe and the
// acknowledgements on crashAckFd. Everything the child uses is prepared before fork.
Child spawn(const std::string& binary, const std::vector<std::string>& args) {
    std::vector<std::string> argStrings{binary};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : argStrings) argv.push_back(text.data());
    argv.push_back(nullptr);

    // Close-on-exec on both ends keeps the pipes out of the new program, except for the copies
    // made with dup2, which leaves the flag off on its target.
    int ack[2], err[2];
    if (::pipe2(ack, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // The writer never outlives the test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // prctl covers only a parent that dies after the call. If the parent was gone before it,
        // the child already has another parent and the process ID taken before the fork no longer
        // matches.
        if (::getppid() != parent) ::_exit(125);
        // An ignored signal stays ignored across execve, and runCrashHarness ignores SIGPIPE in
        // the parent, so the writer needs the default action put back.
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        if (devNull >= 0) ::dup2(devNull, 0);
        ::dup2(err[1], 1);
        ::dup2(err[1], 2);
        // dup2 onto the same number does nothing and would leave close-on-exec set, so execve
        // would close the acknowledgement descriptor; in this case only the flag is cleared.
        if (ack[1] == crashAckFd) {
            ::fcntl(crashAckFd, F_SETFD, 0);
        } else {
            ::dup2(ack[1], crashAckFd);
        }
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    // The parent must give up its write ends: while it held one, readSome would see EAGAIN after
    // the writer's death instead of the end of the stream, and the draining loops would not end.
    if (devNull >= 0) ::close(devNull);
    ::close(ack[1]);
    ::close(err[1]);
    ::fcntl(ack[0], F_SETFL, O_NONBLOCK);
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    return Child{pid, ack[0], err[0]};
}

// Reads what is there; false at the end of the stream.
bool readSome(int& fd, std::string& target, std::size_t limit) {
    char buffer[65536];
    while (fd >= 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Beyond the limit bytes are still read but dropped, so a talkative writer does not
            // block on a full pipe.
            if (target.size() < limit) target.append(buffer, std::min<std::size_t>(n, limit - target.size()));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        closeFd(fd);
        return false;
    }
    return false;
}

// The acknowledgements of one run: keys begun and keys committed, in order.
struct Acks {
    std::vector<std::int64_t> begun;
    std::vector<std::int64_t> committed;
    std::string error;
};

// Checks the protocol while reading it: keys must begin at firstKey and go up by one without gaps.
// The first line that breaks this sets error, and the caller then ends the run without a survey.
Acks parseAcks(const std::string& text, std::int64_t firstKey, bool concurrent) {
    Acks acks;
    std::istringstream in(text);
    std::string line;
    std::int64_t expected = firstKey;
    bool open = false;
    std::set<std::int64_t> opened;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a line without its end: the kill came in the middle of it
        char kind = 0;
        long long key = 0;
        char rest = 0;
        // The third conversion catches trailing characters: "C 12" converts two values and passes,
        // "C 12x" converts three and is refused.
        if (std::sscanf(line.c_str(), "%c %lld%c", &kind, &key, &rest) != 2 || (kind != 'B' && kind != 'C')) {
            acks.error = "unreadable acknowledgement \"" + line + "\"";
            return acks;
        }
        if (concurrent) {
            if (kind == 'B' && key == expected) {
                acks.begun.push_back(key);
                opened.insert(key);
                ++expected;
                continue;
            }
            // erase returns 0 for a key that never began or was already committed, so both count
            // as out of order.
            if (kind == 'C' && opened.erase(key) == 1) {
                acks.committed.push_back(key);
                continue;
            }
            acks.error = "acknowledgement \"" + line + "\" out of order, next key to begin " + std::to_string(expected);
            return acks;
        }
        // expected moves on only at the "C", so from firstKey 5 the valid order is B 5, C 5, B 6,
        // C 6, and only the last key begun can stay uncommitted.
        if (kind == 'B' && !open && key == expected) {
            acks.begun.push_back(key);
            open = true;
        } else if (kind == 'C' && open && key == expected) {
            acks.committed.push_back(key);
            open = false;
            ++expected;
        } else {
            acks.error = "acknowledgement \"" + line + "\" out of order, expected key " + std::to_string(expected);
            return acks;
        }
    }
    return acks;
}

// What is known of a key after the surveys so far. Committed and Absent are held against later
// surveys; Broken is reported once and then left out, so one half-applied transaction is not
// counted anew after each kill.
enum class State : char { Unknown, Committed, Absent, Broken };

}  // namespace

CrashFigures runCrashHarness(const CrashRunSettings& settings) {
    if (!settings.survey) throw std::invalid_argument("a crash harness run needs a survey");
    using Clock = std::chrono::steady_clock;
    // A writer whose reader has gone must not end this process.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);

    CrashFigures figures;
    std::mt19937_64 random(settings.seed);
    const int rows = settings.rowsPerTransaction;
    std::vector<State> states{State::Unknown};  // indexed by key; keys start at 1
    std::int64_t nextKey = 1;
    const auto started = Clock::now();
    auto fault = [&](const std::string& text) {
        if (figures.faults.size() < 10)
            figures.faults.push_back("after kill " + std::to_string(figures.kills) + ": " + text);
    };

    // The time from one "B" to the next, learnt from the writer: on a slow build a transaction can outlast
    // writeDelay, and kill points must still spread over the whole of it.
    std::chrono::microseconds learntGap{0};
    // Below minKills only the time cap counts, from there on only the budget. With minKills 50, a
    // budget of 20 s and a cap of 240 s, a run with 30 kills after 25 s goes on, one with 50
    // stops.
    const auto goOn = [&] {
        const auto spent = Clock::now() - started;
        if (figures.kills >= settings.minKills) return spent < settings.budget;
        figures.timeCapped = spent >= settings.timeCap;
        return !figures.timeCapped;
    };
    while (figures.kills < settings.maxKills && goOn()) {
        const int beginsWanted = std::uniform_int_distribution<int>(0, settings.maxBegins)(random);
        const auto maxDelay = beginsWanted == 0 ? settings.startDelay : std::max(settings.writeDelay, learntGap);
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(0, std::max<std::int64_t>(0, maxDelay.count()))(random));

        std::vector<std::string> args = settings.args;
        args.push_back(std::to_string(nextKey));
        Child child = spawn(settings.writer, args);
        const auto spawned = Clock::now();
        std::optional<Clock::time_point> killAt;
        if (beginsWanted == 0) killAt = spawned + delay;
        std::string ackText, errText;
        int begins = 0;
        std::size_t scanned = 0;
        auto lastNews = spawned;
        std::optional<Clock::time_point> lastBegin;
        bool hung = false;
        while (child.ackFd >= 0) {
            const auto now = Clock::now();
            if (killAt && now >= *killAt) break;
            // Only a writer whose kill time is still open can hang; once killAt is set, the kill
            // itself bounds the wait.
            if (!killAt && now - lastNews > settings.hungBound) {
                hung = true;
                break;
            }
            const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(
                killAt ? *killAt - now : settings.hungBound - (now - lastNews));
            const timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                                   static_cast<long>(wait.count() % 1000000000)};
            pollfd fds[2] = {{child.ackFd, POLLIN, 0}, {child.errFd, POLLIN, 0}};
            const int ready = ::ppoll(fds, child.errFd >= 0 ? 2 : 1, &timeout, nullptr);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            const std::size_t before = ackText.size();
            readSome(child.ackFd, ackText, 1 << 24);
            readSome(child.errFd, errText, 1 << 16);
            // Error output alone is no sign of progress and does not push back the hung bound.
            if (ackText.size() == before) continue;
            lastNews = Clock::now();
            // scanned is the start of the first incomplete line: after "B 5", a newline and "C" it
            // is 4, and the "C" waits for its rest.
            for (auto end = ackText.find('\n', scanned); end != std::string::npos; end = ackText.find('\n', scanned)) {
                if (ackText[scanned] == 'B') {
                    ++begins;
                    if (lastBegin) {
                        const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(lastNews - *lastBegin);
                        // A moving average in which a new gap weighs one eighth: 8000 learnt and
                        // 16000 measured give (56000 + 16000) / 8 = 9000. The first gap is taken
                        // as it is.
                        learntGap = learntGap.count() == 0 ? gap : (learntGap * 7 + gap) / 8;
                    }
                    lastBegin = lastNews;
                }
                scanned = end + 1;
            }
            if (!killAt && begins >= beginsWanted) killAt = Clock::now() + delay;
        }
        ::kill(child.pid, SIGKILL);
        int status = 0;
        while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // What the writer sent before it died is still in the pipe. A "C" left unread would put an
        // acknowledged transaction among those in doubt, where its absence is no fault.
        while (readSome(child.ackFd, ackText, 1 << 24)) {
        }
        while (readSome(child.errFd, errText, 1 << 16)) {
        }
        closeFd(child.ackFd);
        closeFd(child.errFd);
        ++figures.kills;

        // Death by SIGKILL is the only accepted end. A normal exit or another signal ends the
        // whole run before the survey, with the error output attached.
        if (hung || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            figures.writerFailure = hung ? "sent nothing for " + std::to_string(settings.hungBound.count()) + " ms"
                                         : "ended by itself with status " + std::to_string(status);
            if (!errText.empty()) figures.writerFailure += ": " + errText;
            break;
        }
        const Acks acks = parseAcks(ackText, nextKey, settings.concurrent);
        if (!acks.error.empty()) {
            figures.writerFailure = acks.error;
            break;
        }
        if (!acks.begun.empty()) ++figures.killsWhileWriting;
        std::set<std::int64_t> inDoubt;
        if (!acks.begun.empty()) {
            const std::int64_t last = acks.begun.back();
            // Begun keys have no gaps, so the last one gives the size: with keys 1 to 7 begun,
            // states has 8 entries and the next writer starts at key 8.
            states.resize(static_cast<std::size_t>(last) + 1, State::Unknown);
            for (const auto key : acks.committed) states[static_cast<std::size_t>(key)] = State::Committed;
            figures.acknowledged += static_cast<std::int64_t>(acks.committed.size());
            inDoubt.insert(acks.begun.begin(), acks.begun.end());
            for (const auto key : acks.committed) inDoubt.erase(key);
            nextKey = last + 1;
        }

        const CrashSurvey survey = settings.survey();
        if (survey.integrity != "ok") {
            ++figures.integrityFailures;
            fault("integrity check: " + survey.integrity);
        }
        if (survey.damaged > 0) {
            figures.damaged += survey.damaged;
            fault(std::to_string(survey.damaged) + " rows with other content than written");
        }
        figures.finalRows = 0;
        for (std::size_t key = 1; key < states.size(); ++key) {
            const auto found = survey.intact.find(static_cast<std::int64_t>(key));
            const int present = found == survey.intact.end() ? 0 : found->second;
            const std::string name = "transaction " + std::to_string(key);
            // A key in doubt gets its verdict from the first survey after its kill, and the switch
            // below then checks it by that new state. With 3 rows per transaction, 0 found means
            // absent, 3 whole, and another number broken.
            if (inDoubt.count(static_cast<std::int64_t>(key)) > 0) {
                if (present == 0) {
                    states[key] = State::Absent;
                    ++figures.inDoubtAbsent;
                } else if (present == rows) {
                    states[key] = State::Committed;
                    ++figures.inDoubtWhole;
                } else {
                    states[key] = State::Broken;
                    ++figures.halfApplied;
                    fault(name + " (unacknowledged) has " + std::to_string(present) + " of its " +
                          std::to_string(rows) + " rows");
                }
            }
            switch (states[key]) {
                case State::Committed:
                    // Surplus rows are left out here and counted as unexpected below: of 5 found
                    // where 3 belong, 3 are checked and 2 unexpected.
                    figures.rowsChecked += std::min(present, rows);
                    figures.finalRows += std::min(present, rows);
                    if (present < rows) {
                        figures.lost += rows - present;
                        fault(name + " (committed) has " + std::to_string(present) + " of its " + std::to_string(rows) +
                              " rows");
                    } else if (present > rows) {
                        figures.unexpected += present - rows;
                        fault(name + " has " + std::to_string(present - rows) + " rows too many");
                    }
                    break;
                case State::Unknown:
                case State::Absent:
                    if (present > 0) {
                        figures.unexpected += present;
                        fault(name + " (" + (states[key] == State::Absent ? "found absent before" : "never begun") +
                              ") has " + std::to_string(present) + " rows");
                    }
                    break;
                case State::Broken:
                    break;
            }
        }
        // The loop above stops at the last key begun; with 8 states, rows from key 8 on are looked
        // for here.
        for (auto it = survey.intact.lower_bound(static_cast<std::int64_t>(states.size())); it != survey.intact.end();
             ++it) {
            figures.unexpected += it->second;
            fault("transaction " + std::to_string(it->first) + " (never begun) has " + std::to_string(it->second) +
                  " rows");
        }
        for (auto it = survey.intact.begin(); it != survey.intact.end() && it->first < 1; ++it) {
            figures.unexpected += it->second;
            fault("rows of key " + std::to_string(it->first));
        }
        if (settings.stopOnFault && !figures.faults.empty()) break;
    }
    return figures;
}

}  // namespace qev::test
