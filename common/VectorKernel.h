// VECTOR_KERNEL marks a function whose loops run on whole vectors of numbers: the compiler
// builds it twice, for the x86-64 baseline (SSE2, four floats at a time and often only two,
// where the data must be shuffled) and for AVX2 (eight), and the program takes the build
// that the processor it runs on can execute when it starts. The same arithmetic either way
// (AVX2 without fused multiply-adds), so both builds give the same results. Empty for other
// processors and compilers, and where the build defines it empty (LUMORA_VECTOR_CLONES off).
#pragma once

#ifndef VECTOR_KERNEL
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VECTOR_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_KERNEL
#endif
#endif
