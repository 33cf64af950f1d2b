// Which vector instructions the pixel kernels may use on the processor the program runs on.
// Every kernel keeps its portable loop for other processors and for the browser; the x86 forms
// are compiled with their own function target, so the build needs no special flags and the
// program still runs on a processor that lacks them.
#pragma once

#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QD_X86_KERNELS 1
#else
#define QD_X86_KERNELS 0
#endif

namespace qd {

enum class Simd { Portable, Avx2 };

inline bool simdAvailable(Simd simd) {
    switch (simd) {
        case Simd::Portable:
            return true;
        case Simd::Avx2:
#if QD_X86_KERNELS
            // Also false when the operating system does not save the wide registers.
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
    }
    return false;
}

// The fastest kind this processor runs.
inline Simd bestSimd() {
    return simdAvailable(Simd::Avx2) ? Simd::Avx2 : Simd::Portable;
}

// Every kind this processor runs, the portable loop first: for comparing them.
inline std::vector<Simd> availableSimds() {
    std::vector<Simd> out{Simd::Portable};
    if (simdAvailable(Simd::Avx2)) out.push_back(Simd::Avx2);
    return out;
}

inline const char* simdName(Simd simd) {
    return simd == Simd::Avx2 ? "Avx2" : "Portable";
}

}  // namespace qd
