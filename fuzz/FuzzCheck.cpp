/*
 * Prints the broken property to stderr before aborting, since abort flushes nothing.
 */
#include "fuzz/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

void Require(bool bHolds, const char* pszProperty) {
    if (!bHolds) {
        std::fprintf(stderr, "property broken: %s\n", pszProperty);
        std::abort();
    }
}
