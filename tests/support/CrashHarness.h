#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qev::test {

// Crash consistency of a writer process: the harness starts the writer, kills it with SIGKILL at a random point,
// surveys what the writer left in its database, checks it against the writer's acknowledgements, and repeats on
// the same database.
//
// The writer numbers its transactions from the key it is given. Before a transaction begins it sends "B <key>"
// on file descriptor `crashAckFd`, after its commit has returned "C <key>" (CrashAck does both). A transaction
// whose commit was acknowledged must then be found whole; the one transaction that was under way at the kill may
// have committed without its acknowledgement and must be found whole or not at all; nothing of a transaction
// that never began, or that a survey found absent, may ever appear.
constexpr int crashAckFd = 3;

// The writer's side of the acknowledgements.
class CrashAck {
public:
    explicit CrashAck(int fd = crashAckFd) : fd_(fd) {}
    void begin(std::int64_t key) const { send('B', key); }
    void committed(std::int64_t key) const { send('C', key); }

private:
    void send(char kind, std::int64_t key) const;
    int fd_;
};

// What a survey found in the database after a kill.
struct CrashSurvey {
    std::string integrity;               // the engine's integrity check: "ok" when sound
    std::map<std::int64_t, int> intact;  // per transaction key, its rows found with the content they were written with
    std::int64_t damaged = 0;            // rows of no transaction key, or with other content
};

struct CrashRunSettings {
    std::string writer;             // the writer binary
    std::vector<std::string> args;  // its arguments; the first key is appended as the last one
    int rowsPerTransaction = 1;
    int maxKills = 300;
    std::chrono::milliseconds budget{20000};  // no new run starts once this is spent and minKills are done
    // A slow build (a sanitizer, a loaded machine) goes on past the budget until it has killed the writer this often,
    // or until `timeCap` is spent, however slow the machine.
    int minKills = 0;
    std::chrono::milliseconds timeCap{240000};  // within the test driver's time-out of a test (300 s)
    std::uint64_t seed = 0;
    // Kill points: with probability 1/(maxBegins+1) a delay up to `startDelay` after the start (so that some
    // kills hit the opening of the database), else a delay up to `writeDelay` after the n-th "B" (n random,
    // 1..maxBegins).
    std::chrono::microseconds startDelay{30000};
    std::chrono::microseconds writeDelay{3000};
    int maxBegins = 8;
    std::chrono::milliseconds hungBound{60000};  // a writer that sends nothing for this long fails the run
    bool stopOnFault = false;
    // Writers that run several transactions at once: "B" lines still come in key order, but a key's "C" may come
    // after later keys began, and every key begun and not committed at the kill is in doubt.
    bool concurrent = false;
    // Reopens the database and surveys it; runs between writer runs, never alongside one.
    std::function<CrashSurvey()> survey;
};

struct CrashFigures {
    int kills = 0;
    bool timeCapped = false;          // the run ended at the time cap before minKills
    int killsWhileWriting = 0;        // kills after at least one "B" of that run
    std::int64_t acknowledged = 0;    // transactions whose commit was acknowledged
    std::int64_t inDoubtWhole = 0;    // unacknowledged transactions found whole (committed just before the kill)
    std::int64_t inDoubtAbsent = 0;   // unacknowledged transactions found absent
    std::int64_t rowsChecked = 0;     // rows found as expected, summed over all surveys
    std::int64_t finalRows = 0;       // rows of committed transactions in the last survey
    std::int64_t lost = 0;            // rows of committed transactions missing, summed over all surveys
    std::int64_t halfApplied = 0;     // transactions found partly present
    std::int64_t unexpected = 0;      // rows of transactions that never began or were found absent before
    std::int64_t damaged = 0;         // rows with other content than written, summed over all surveys
    int integrityFailures = 0;        // surveys whose integrity check was not "ok"
    std::vector<std::string> faults;  // the first faults, described
    std::string writerFailure;        // set when the writer ended by itself or hung

    bool sound() const {
        return lost == 0 && halfApplied == 0 && unexpected == 0 && damaged == 0 && integrityFailures == 0 &&
               writerFailure.empty();
    }
    // One line of figures and, below it, the faults.
    std::string text() const;
};

// The seed of the kill points: QEV_CRASH_SEED when set, else a random one.
std::uint64_t crashSeed();

CrashFigures runCrashHarness(const CrashRunSettings& settings);

}  // namespace qev::test
