#pragma once

#include <algorithm>
#include <vector>

// The handles a test opened and has not closed yet, which CloseAll() closes through the
// library's CloseHIDDevice (pfnClose, of the type each system's binding gives it).
template <class PfnClose> class TTrackedHandles {
public:
    explicit TTrackedHandles(const PfnClose& pfnClose) : m_pfnClose(pfnClose) {}

    // Keeps hHandle, unless it is null, to close at the end; returns it.
    void* Track(void* hHandle) {
        if (hHandle != nullptr) {
            m_vHandles.push_back(hHandle);
        }
        return hHandle;
    }
    // Closes a tracked handle before the end; returns what CloseHIDDevice returned.
    int Close(void* hHandle) {
        std::erase(m_vHandles, hHandle);
        return m_pfnClose(hHandle);
    }
    void CloseAll() {
        for (void* hHandle : m_vHandles) {
            m_pfnClose(hHandle);
        }
        m_vHandles.clear();
    }

private:
    const PfnClose& m_pfnClose;
    std::vector<void*> m_vHandles;
};
