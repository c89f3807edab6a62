#pragma once

// A handle of the test's own on the first bridge, opened through libDorvel.so as the
// application opens its handles: it receives every input report that the bridge sends
// to the connection's handles, in the same pass. Closed when the object goes.
class CWatchHandle {
public:
    CWatchHandle();
    ~CWatchHandle();
    CWatchHandle(const CWatchHandle&) = delete;
    CWatchHandle& operator=(const CWatchHandle&) = delete;

    bool Valid() const { return m_hDevice != nullptr; }
    int Fd() const;

private:
    void* m_hDevice;
};
