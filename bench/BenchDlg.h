#pragma once

#include "app/TavrinDlg.h"
#include "transfer/RxFormat.h"

#include <cstdint>

// The main dialog as the bench runs it: it counts the input reports that reach its RX
// list, each of which arrives as one WM_RXDATA, and the bytes they carry.
class CBenchDlg : public CTavrinDlg {
public:
    std::uint64_t RxReports() const { return m_nRxReports; }
    std::uint64_t RxBytes() const { return m_nRxBytes; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_RXDATA) {
            ++m_nRxReports;
            m_nRxBytes += RxPayloadOf(*reinterpret_cast<const DataReport*>(wParam)).size();
        }
        return CTavrinDlg::WindowProc(message, wParam, lParam);
    }

private:
    std::uint64_t m_nRxReports = 0;
    std::uint64_t m_nRxBytes = 0;
};
