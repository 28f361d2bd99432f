/*
 * Loads the system's C library by name and calls functions through the resolved addresses, then
 * checks the error text when a library or an entry point is missing. Symbols are fetched by their
 * index in the list given to the constructor.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "base/http/HttpClient.h"
#include "base/http/LoadedLibrary.h"

using base::http::HttpError;
using base::http::LoadedLibrary;

namespace {

TEST(LoadedLibraryTest, ResolvesTheEntryPointsInOrder) {
    LoadedLibrary libc("libc.so.6", {"strlen", "abs"});
    EXPECT_EQ(libc.file(), "libc.so.6");
    // The cast has to repeat the C function's exact signature, since a symbol carries no type.
    auto strlen = reinterpret_cast<std::size_t (*)(const char*)>(libc.symbol(0));
    auto abs = reinterpret_cast<int (*)(int)>(libc.symbol(1));
    EXPECT_EQ(strlen("four"), 4u);
    EXPECT_EQ(abs(-7), 7);
    // Two names were given, so 0 and 1 are the valid indexes.
    EXPECT_THROW(libc.symbol(2), std::out_of_range);
}

TEST(LoadedLibraryTest, AMissingLibraryOrEntryPointIsAnHttpErrorNamingIt) {
    struct Case {
        const char* file;
        const char* symbol;
        std::string message;
    };
    const Case cases[] = {
        {"libqev-no-such-library.so.1", "anything", "cannot load the library libqev-no-such-library.so.1: "},
        {"libc.so.6", "qev_no_such_entry_point", "the library libc.so.6 has no entry point qev_no_such_entry_point: "},
    };
    for (const Case& c : cases) {
        try {
            // In the second case `strlen` resolves, so the failure comes from the later name and
            // the message has to name that one.
            LoadedLibrary library(c.file, {"strlen", c.symbol});
            ADD_FAILURE() << c.file << " " << c.symbol;
        } catch (const HttpError& e) {
            // Only the prefix is compared, because the loader's own wording follows it and differs
            // between systems.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
            EXPECT_GT(std::string(e.what()).size(), c.message.size()) << "the loader's reason follows";
        }
    }
}

}  // namespace
