// SPDX-License-Identifier: BSD-3-Clause
/*
 * The outputs of a .oct, in memory that can take huge pages.
 *
 * A large call's time goes mostly to the first touch of its fresh output: the system maps
 * new memory one small page (4 KiB) at a time, a fault each. A large output is therefore
 * taken from the allocator that Octave's arrays free with (the Alloc of Array<double>;
 * std::allocator<double> unless Octave was built with polymorphic allocators), hinted with
 * madvise(MADV_HUGEPAGE) before it is first touched, zero-filled, and handed to Octave by
 * Array's constructor that adopts a pointer: Octave copies nothing, and frees it through
 * that same allocator. Where transparent huge pages are "madvise" or "always", the system
 * then maps each whole 2 MiB block of it in one fault. The start of the memory is the
 * allocator's, so the part before the first 2 MiB boundary and after the last (under
 * 4 MiB in all) keeps small pages.
 *
 * The hint changes no value: where madvise is missing, refuses or is ignored (another
 * system, huge pages set to "never"), the memory is the same zeros in small pages. A small
 * output, below OCTAVE_OWN_OUTPUT_BYTES, is created as Octave creates every array (an
 * NDArray, zero-filled by its allocator), as is every output where Octave's Array has no
 * Alloc parameter (before Octave 7) or no constructor that adopts a pointer with it. The
 * Array.h of Octave 7.3.0, the one installed here, declares it beside the Alloc parameter
 * of Array itself: Array(T *ptr, const dim_vector&, const Alloc& = Alloc()). The build
 * looks for that constructor (ownOutput) rather than trusting a version: 7.1, 7.2 and 8 on
 * are not checked here, and one without it builds the old way.
 *
 * Two settings of the build, for the benchmarks alone (bench/CMakeLists.txt builds the
 * variants): OCTAVE_OWN_OUTPUT_BYTES, the size from which an output is our own memory, and
 * OCTAVE_OUTPUT_UNFILLED, which leaves our own memory as the allocator gives it. The entry
 * points are not shown to write every element on every path, so the zero fill stays.
 */
#include "octave_output.h"

#include <octave/version.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

// From this size in bytes the hint pays (bench/native_bench.m, the sizes' rows).
#ifndef OCTAVE_OWN_OUTPUT_BYTES
#define OCTAVE_OWN_OUTPUT_BYTES (32u << 20)
#endif

#if OCTAVE_MAJOR_VERSION >= 7
#define OCTAVE_OUTPUT_ADOPTED 1
#else
#define OCTAVE_OUTPUT_ADOPTED 0
#endif

#if OCTAVE_OUTPUT_ADOPTED

// The allocator of Octave's double arrays, as its Array<T, Alloc> is declared.
template <typename T, typename Alloc>
Alloc allocatorOf(const Array<T, Alloc>&);
typedef decltype(allocatorOf(std::declval<const NDArray&>())) DoubleAllocator;

/* Asks the system to back the whole pages of [data, data + bytes) with huge pages when
   they are first touched. Only pages of this output are named, none it shares with
   other memory of the process. A refusal leaves them as they are. */
static void hintHugePages(double* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t start = ((uintptr_t)data + page - 1) & ~(page - 1);
    const uintptr_t end = ((uintptr_t)data + bytes) & ~(page - 1);
    if (end > start) {
        (void)madvise((void*)start, end - start, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

/* A rows x cols array of zeros in memory of our own, adopted by Octave, where its Array
   has the constructor that adopts a pointer with an allocator of type Alloc; where it has
   none, an NDArray as Octave creates it. (A template, so that the branch of the
   constructor is compiled only where the constructor is there.) */
template <typename Alloc>
static NDArray ownOutput(octave_idx_type rows, octave_idx_type cols, size_t count)
{
    if constexpr (std::is_constructible<Array<double>, double*, const dim_vector&,
                                        const Alloc&>::value) {
        typedef std::allocator_traits<Alloc> Traits;
        Alloc allocator;
        double* data = Traits::allocate(allocator, count);
        hintHugePages(data, count * sizeof(double));
#if !defined(OCTAVE_OUTPUT_UNFILLED)
        std::fill_n(data, count, 0.0);
#endif
        try {
            // The array takes the memory over, and frees it with allocator.
            return NDArray(Array<double>(data, dim_vector(rows, cols), allocator));
        } catch (...) {
            Traits::deallocate(allocator, data, count);
            throw;
        }
    } else {
        return NDArray(dim_vector(rows, cols));
    }
}

#endif

NDArray createOutput(octave_idx_type rows, octave_idx_type cols)
{
#if OCTAVE_OUTPUT_ADOPTED
    // rows and cols are below 2^31 each: their product fits, its size in bytes may not.
    const size_t count = (size_t)rows * (size_t)cols;
    if (count >= OCTAVE_OWN_OUTPUT_BYTES / sizeof(double)) {
        return ownOutput<DoubleAllocator>(rows, cols, count);
    }
#endif
    return NDArray(dim_vector(rows, cols));
}
