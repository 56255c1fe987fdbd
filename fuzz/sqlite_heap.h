#pragma once

#include <cstdint>

namespace okey::fuzz {

// SQLite takes its memory from the C library's own allocator instead of AddressSanitizer's.
// SQLite's code is not instrumented, so there the sanitizer only kept books (a stack trace and a
// quarantine slot for every allocation, and SQLite allocates for nearly every token it parses):
// half the time of an input went to that. Call before SQLite starts.
void giveSqliteItsOwnHeap();

// What SQLite holds now: with the sanitizer's leak check blind to SQLite's heap, a fuzzer
// compares this before and after an input instead (a statement or a connection left open).
int64_t sqliteBytesInUse();

}  // namespace okey::fuzz
