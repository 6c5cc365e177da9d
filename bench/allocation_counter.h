// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Counts every heap allocation of the process, Qt's QString data included (it calls malloc, not
// operator new), by wrapping glibc's allocator. Include it in one source file of a bench.

#include <atomic>
#include <cstddef>

inline std::atomic<long> allocations { 0 };

extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
