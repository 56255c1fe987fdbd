#include "fuzz/sqlite_heap.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdlib>

// glibc's allocator under the names it keeps beside the ones the sanitizer takes over.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void __libc_free(void* block);

namespace okey::fuzz {
namespace {

// Each block starts with its size, which SQLite asks for; 16 bytes keep the rest as aligned as
// malloc's own blocks.
constexpr std::size_t kHeader = 16;

void* withSize(void* block, int size) {
    if (block == nullptr) return nullptr;
    *static_cast<int*>(block) = size;
    return static_cast<char*>(block) + kHeader;
}

void* blockOf(void* memory) {
    return static_cast<char*>(memory) - kHeader;
}

void* allocate(int size) {
    return withSize(__libc_malloc(static_cast<std::size_t>(size) + kHeader), size);
}

void release(void* memory) {
    if (memory != nullptr) __libc_free(blockOf(memory));
}

void* reallocate(void* memory, int size) {
    return withSize(__libc_realloc(blockOf(memory), static_cast<std::size_t>(size) + kHeader),
                    size);
}

int sizeOf(void* memory) {
    return memory == nullptr ? 0 : *static_cast<int*>(blockOf(memory));
}

int roundUp(int size) {
    return (size + 7) & ~7;
}

int start(void*) {
    return SQLITE_OK;
}

void stop(void*) {}

}  // namespace

void giveSqliteItsOwnHeap() {
    static const sqlite3_mem_methods methods{allocate, release, reallocate, sizeOf,
                                             roundUp,  start,   stop,       nullptr};
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) std::abort();
}

int64_t sqliteBytesInUse() {
    return sqlite3_memory_used();
}

}  // namespace okey::fuzz
