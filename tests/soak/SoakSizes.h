#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The sizes of the soak runs, in one place. The whole executable takes about a minute in
// the plain build; the AddressSanitizer build runs it again several times slower.

// Input reports through the RX path: the far end sends 31 bytes for each, and a report
// holds 31 at the most.
inline constexpr std::uint64_t kRxReports = 1'000'000;
// Output reports of 31 bytes that one Write TX sends.
inline constexpr std::uint64_t kTxReports = 100'000;

// Start and stop cycles during a flood; growth is measured from the baseline cycle on.
inline constexpr int kStartStopCycles = 1000;
inline constexpr int kStartStopBaseline = 100;
// What the process may gain over the cycles after the baseline: the bridge's log, which the
// test keeps (about 300 bytes a cycle), and the allocator's slack; a kilobyte or more left
// behind by each cycle goes past them.
inline constexpr long kMaxRssGrowthKb = 4 * 1024;
inline constexpr long long kMaxHeapGrowthBytes = 1536 * 1024;

// Moments at which a bridge is unplugged, kUnplugStep apart from kUnplugClickAt before a
// click on Start: an unplug takes the bridge a little while, a start a millisecond or two.
inline constexpr int kUnplugOffsets = 40;
inline constexpr std::chrono::microseconds kUnplugStep{150};
inline constexpr std::chrono::microseconds kUnplugClickAt{2000};

// Dialogs closed during a flood.
inline constexpr int kCloseRounds = 20;

// Longer than anything here takes when it works: reaching it means a hang.
inline constexpr std::chrono::seconds kHang{60};
