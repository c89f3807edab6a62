#pragma once

// Stops the run when a property of the code under test does not hold. libFuzzer takes
// the abort as a crash and keeps the input that caused it.
void Require(bool bHolds, const char* pszProperty);
