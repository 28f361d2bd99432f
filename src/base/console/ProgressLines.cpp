/*
 * Puts progress lines and notes through one mutex shared by the whole process and remembers the
 * stream on which a line was left open, so that a note ends that line first.
 */
#include "base/console/ProgressLines.h"

#include <mutex>
#include <ostream>

#include "base/LineSeparator.h"

namespace base::console {

namespace {

struct OpenLine {
    std::mutex mutex;
    const std::ostream* stream = nullptr;  // the stream a display's line is open on
};

OpenLine& openLine() {
    static OpenLine line;
    return line;
}

}  // namespace

void writeProgressLine(std::ostream& out, std::string_view text, bool end) {
    auto& line = openLine();
    const std::lock_guard lock(line.mutex);
    out << text;
    if (end) out << '\n';
    out.flush();
    if (!end) {
        line.stream = &out;
    } else if (line.stream == &out) {
        line.stream = nullptr;
    }
}

void writeOwnLine(std::ostream& out, std::string_view text) {
    auto& line = openLine();
    const std::lock_guard lock(line.mutex);
    if (line.stream == &out) out << LINE_SEPARATOR;
    out << text << LINE_SEPARATOR;
    out.flush();
    line.stream = nullptr;
}

}  // namespace base::console
