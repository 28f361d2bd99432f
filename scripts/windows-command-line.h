/* The command line of a program that runs another with the rest of its own: shared by the helper programs of
 * scripts/windows-test. */
#pragma once

#include <wchar.h>

/* The command line after its first argument, which Windows splits off by its own rules: quoted, or up to a blank. */
static wchar_t* afterFirstArgument(wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}
