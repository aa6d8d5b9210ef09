#pragma once

#include <cstdio>
#include <cstdlib>

// Temporary body of a function whose real body is still being written; aborts loudly when called.
// None may remain when the work is committed.
#define TR_UNBUILT()                                                            \
    do {                                                                        \
        std::fprintf(stderr, "not built yet: %s\n", __PRETTY_FUNCTION__);     \
        std::abort();                                                           \
    } while (0)
