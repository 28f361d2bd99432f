#pragma once

// The Windows headers, included once with the macros removed that clash with ordinary names of the program
// (ERROR of wingdi.h, DELETE of winnt.h, OPTIONAL of minwindef.h, ERROR_NOT_FOUND, FAILED and SUCCEEDED of
// winerror.h, GetObject of wingdi.h): a header whose names they would replace includes this one, so that any later
// include of the Windows headers, guarded, defines them no more. Nothing elsewhere.
#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#undef ERROR
#undef DELETE
#undef OPTIONAL
#undef ERROR_NOT_FOUND
// Function-like: an enumerator of that name passes, but the described list of an enum loses it.
#undef FAILED
#undef SUCCEEDED
#undef GetObject
#endif
