// Shared pieces of the fuzz targets: the in-memory platform set up afresh for
// each input, and the invariants every text must keep.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "buffer/Window.h"
#include "platform/MemoryPlatform.h"

// Aborts (so the fuzzer or the replay driver reports the input) when a rule is broken.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// Moves to a scratch directory "<TMPDIR>/<prefix>XXXXXX" on the first call,
// removed when the process exits; false when there is none.
bool MoveToScratchDir(const char* prefix);
// Line and column of offset counted from the start of the current text.
TextPos RecountPosition(uint32_t offset);
// length within 1..65,534, final byte 26, cursor and screen top consistent,
// mark 0 or inside the text, saved positions inside the text.
void CheckTextInvariants();
