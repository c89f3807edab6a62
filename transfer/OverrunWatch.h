#pragma once

#include <cstddef>
#include <cstdint>

// Whether the node's buffer was found full. A hidraw node keeps 63 input reports, a
// Windows HID handle as many as its driver was given buffers (32 unless raised), and both
// drop new reports while they are full without a word to the reader. What the reader sees
// is how many reports it takes in a row before it finds the node empty again: as many as
// the node holds means that the node was full when the run began, and whatever came while
// it was full is lost. A run that goes on past that is the same overrun, so a reader that
// falls behind for a while counts one, not one a wake-up.
class COverrunWatch {
public:
    // nBufferReports 0: the node's size is not known, and no run counts as an overrun.
    explicit COverrunWatch(std::size_t nBufferReports) : m_nBufferReports(nBufferReports) {}

    // The reader took nReports reports without waiting for the first, then found the node
    // empty (bEmptied) or did not look yet. A run that reaches the node's size is an
    // overrun, counted once.
    void Took(std::size_t nReports, bool bEmptied);
    // The reader waited for a report: the node was empty.
    void Waited() { Took(0, true); }

    std::uint64_t Overruns() const { return m_nOverruns; }

private:
    const std::size_t m_nBufferReports;
    std::size_t m_nRun = 0; // taken since the node was last found empty
    bool m_bCounted = false;
    std::uint64_t m_nOverruns = 0;
};
