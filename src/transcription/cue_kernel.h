#pragma once
// How the sound cues' inner loops are built: for AVX-512, AVX2 and the
// baseline x86-64, the loader picking what the processor runs. Every product
// is rounded before its sum (no fused multiply-add), so each build gives the
// same bits. Only for the cues' own source files.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TALVORO_CUE_KERNEL                                                     \
  __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"), \
                 optimize("fp-contract=off")))
#elif defined(__GNUC__) && !defined(__clang__)
#define TALVORO_CUE_KERNEL __attribute__((optimize("fp-contract=off")))
#else
#define TALVORO_CUE_KERNEL
#endif
