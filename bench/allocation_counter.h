// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Counts every heap allocation of the process, Qt's QString data included (it calls malloc, not
// operator new), by wrapping glibc's allocator; a realloc counts as one too, since Qt grows its
// strings and lists with it. Include it in one source file of a bench.

#include <atomic>
#include <cstddef>

inline std::atomic<long> allocations { 0 };

// glibc's own entry points, so that counting needs no allocator of its own.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_realloc(void *memory, std::size_t size);

extern "C" void *malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void *realloc(void *memory, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}
