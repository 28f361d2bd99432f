#pragma once

#include <iosfwd>
#include <string_view>

namespace base::console {

// The lines of the progress displays and the notes written beside them on one stream (standard error): a display
// redraws its line in place and leaves it open, so a note written meanwhile first ends that line and starts one of
// its own. The display draws again on the line after the note.

// Writes a display's line (text that starts with a carriage return) and flushes; with `end` it ends the line,
// otherwise the line is left open.
void writeProgressLine(std::ostream& out, std::string_view text, bool end);

// Writes the text and a line separator, after a line separator when a display left its line open on `out`.
void writeOwnLine(std::ostream& out, std::string_view text);

}  // namespace base::console
