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

#if QD_X86_KERNELS
// The function target of the SSE2 forms (every x86-64 processor has it; a 32-bit build asks),
// and of those that also use SSSE3's byte lookup (the x86-64 processors before it lack it).
#define QD_TARGET_SSE2 __attribute__((target("sse2")))
#define QD_TARGET_SSSE3 __attribute__((target("sse2,ssse3")))
// The function target of the AVX-512 forms: byte-wide AVX-512 with its byte permutes and the
// bit-matrix instruction that turns eight pixels into eight plane bits in one step.
#define QD_TARGET_AVX512 \
    __attribute__((target("avx2,bmi,bmi2,avx512f,avx512bw,avx512vl,avx512vbmi,gfni")))
// The function target of the forms for processors with AVX2 and the bit-matrix instruction but
// without AVX-512: only its 256-bit VEX form, nothing of AVX-512.
#define QD_TARGET_AVX2_GFNI __attribute__((target("avx2,gfni")))
#endif

namespace qd {

// (Numbered in the order the forms were added, so that a bench argument keeps its meaning.)
enum class Simd { Portable, Avx2, Avx512, Sse2, Ssse3, Avx2Gfni };

inline bool simdAvailable(Simd simd) {
    switch (simd) {
        case Simd::Portable:
            return true;
        case Simd::Sse2:
#if defined(__x86_64__)
            return true;  // part of every x86-64 processor
#elif QD_X86_KERNELS
            return __builtin_cpu_supports("sse2");
#else
            return false;
#endif
        case Simd::Ssse3:
#if QD_X86_KERNELS
            return __builtin_cpu_supports("ssse3");
#else
            return false;
#endif
        case Simd::Avx2:
#if QD_X86_KERNELS
            // Also false when the operating system does not save the wide registers.
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
        case Simd::Avx512:
#if QD_X86_KERNELS
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                   __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                   __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
#else
            return false;
#endif
        case Simd::Avx2Gfni:
#if QD_X86_KERNELS
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("gfni");
#else
            return false;
#endif
    }
    return false;
}

// The fastest kind this processor runs.
inline Simd bestSimd() {
    if (simdAvailable(Simd::Avx512)) return Simd::Avx512;
    if (simdAvailable(Simd::Avx2Gfni)) return Simd::Avx2Gfni;
    if (simdAvailable(Simd::Avx2)) return Simd::Avx2;
    if (simdAvailable(Simd::Ssse3)) return Simd::Ssse3;
    return simdAvailable(Simd::Sse2) ? Simd::Sse2 : Simd::Portable;
}

// Every kind this processor runs, the portable loop first, then from the narrowest: for
// comparing them.
inline std::vector<Simd> availableSimds() {
    std::vector<Simd> out{Simd::Portable};
    if (simdAvailable(Simd::Sse2)) out.push_back(Simd::Sse2);
    if (simdAvailable(Simd::Ssse3)) out.push_back(Simd::Ssse3);
    if (simdAvailable(Simd::Avx2)) out.push_back(Simd::Avx2);
    if (simdAvailable(Simd::Avx2Gfni)) out.push_back(Simd::Avx2Gfni);
    if (simdAvailable(Simd::Avx512)) out.push_back(Simd::Avx512);
    return out;
}

inline const char* simdName(Simd simd) {
    switch (simd) {
        case Simd::Portable:
            return "Portable";
        case Simd::Sse2:
            return "Sse2";
        case Simd::Ssse3:
            return "Ssse3";
        case Simd::Avx2:
            return "Avx2";
        case Simd::Avx512:
            return "Avx512";
        case Simd::Avx2Gfni:
            return "Avx2Gfni";
    }
    return "Portable";
}

// The kind a kernel that has no use for the bit-matrix instruction runs: AVX2 with it runs the
// AVX2 form.
inline Simd withoutGfni(Simd simd) {
    return simd == Simd::Avx2Gfni ? Simd::Avx2 : simd;
}

}  // namespace qd
