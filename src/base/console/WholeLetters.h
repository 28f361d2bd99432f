#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace base::console {

// UTF-8 text that several threads write at once, handed on a write at a time in whole letters: the sink gets the
// text up to its last whole letter, and the bytes of a letter not yet complete wait for the rest of it. The sink
// runs under the writer's lock, so that each write's text reaches it whole and in the order of the writes.
class WholeLetterWriter {
public:
    // Takes text that ends on a whole letter; false when it could not be written.
    using Sink = std::function<bool(std::string_view)>;

    explicit WholeLetterWriter(Sink sink) : sink_(std::move(sink)) {}

    // Whether the whole letters of the bytes (with any waiting before them) were taken by the sink.
    bool write(std::string_view bytes);

    // The length of `text` up to its last letter that is whole.
    static std::size_t wholeLength(std::string_view text);

private:
    std::mutex mutex_;
    std::string pending_;
    const Sink sink_;
};

}  // namespace base::console
