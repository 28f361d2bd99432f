/*
 * Joins each write to the bytes left over, passes on all but an unfinished UTF-8 letter at the
 * end, and keeps that for the next write.
 */
#include "base/console/WholeLetters.h"

namespace base::console {

std::size_t WholeLetterWriter::wholeLength(std::string_view text) {
    std::size_t end = text.size();
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        // The lead byte tells the letter's length: for a text ending in E2 82, back is 2 and
        // length 3, so the cut falls before E2.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back) end = text.size() - back;
        break;
    }
    return end;
}

bool WholeLetterWriter::write(std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    pending_.append(bytes);
    const std::size_t whole = wholeLength(pending_);
    if (whole == 0) return true;
    const bool written = sink_(std::string_view(pending_).substr(0, whole));
    // Erased even when the sink failed, so refused text is not offered again.
    pending_.erase(0, whole);
    return written;
}

}  // namespace base::console
