#include "dorvel/win32/VirtualBridgeClient.h"

#include "dorvel/VirtualProtocol.h"
#include "dorvel/win32/BridgePipeName.h"
#include "dorvel/win32/PipeConnect.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

// A bridge answers from its event loop at once; one that has not answered by then is
// stopped or stuck, and the caller must not hang on it.
constexpr std::chrono::milliseconds kReplyTimeout{2000};
constexpr std::chrono::milliseconds kConnectWait{500};

// A HID driver refuses a feature report buffer of fewer bytes: the report identifier alone
// carries no report.
constexpr std::size_t kMinFeatureBuffer = 2;

// One overlapped transfer on the control connection, waited for until the timeout and
// cancelled after it; the number of bytes moved, or empty on failure.
template <typename Start> std::optional<DWORD> Transfer(HANDLE hPipe, Start start) {
    const CUniqueHandle hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!hEvent.IsValid()) {
        return std::nullopt;
    }
    OVERLAPPED overlapped{};
    overlapped.hEvent = hEvent.Get();
    if (!start(&overlapped) && ::GetLastError() != ERROR_IO_PENDING) {
        return std::nullopt;
    }
    if (::WaitForSingleObject(hEvent.Get(), static_cast<DWORD>(kReplyTimeout.count())) !=
        WAIT_OBJECT_0) {
        ::CancelIoEx(hPipe, &overlapped);
    }
    DWORD nMoved = 0;
    if (!::GetOverlappedResult(hPipe, &overlapped, &nMoved, TRUE)) {
        return std::nullopt;
    }
    return nMoved;
}

// One request and its answer; empty when the bridge is gone, refused or did not answer.
std::optional<std::vector<std::uint8_t>> Exchange(const std::wstring& strPipe, EControlOp eOp,
                                                  std::span<const std::uint8_t> body) {
    const std::optional<ControlPacket> packet = EncodeControlRequest(eOp, body);
    if (!packet) {
        return std::nullopt;
    }
    const CUniqueHandle hControl = ConnectBridgePipe(ControlPipeName(strPipe), kConnectWait);
    if (!hControl.IsValid()) {
        return std::nullopt;
    }
    const std::optional<DWORD> nSent = Transfer(hControl.Get(), [&](OVERLAPPED* pOverlapped) {
        return ::WriteFile(hControl.Get(), packet->data(), static_cast<DWORD>(packet->size()),
                           nullptr, pOverlapped);
    });
    if (nSent != packet->size()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> vReply(kMaxControlReply);
    const std::optional<DWORD> nRead = Transfer(hControl.Get(), [&](OVERLAPPED* pOverlapped) {
        return ::ReadFile(hControl.Get(), vReply.data(), static_cast<DWORD>(vReply.size()), nullptr,
                          pOverlapped);
    });
    if (!nRead || *nRead < 1 || vReply[0] != kReplyTaken) {
        return std::nullopt;
    }
    vReply.erase(vReply.begin());
    vReply.resize(*nRead - 1);
    return vReply;
}

} // namespace

CUniqueHandle ConnectVirtualBridge(const std::wstring& strPipe) {
    CUniqueHandle hPipe = ConnectBridgePipe(strPipe, kConnectWait);
    if (!hPipe.IsValid()) {
        return hPipe;
    }
    // The pipe connects before the bridge takes the handle in, and a report the bridge
    // sends in between would never reach the handle: it is open once the bridge greets it.
    std::uint8_t nGreeting = 0;
    const std::optional<DWORD> nRead = Transfer(hPipe.Get(), [&](OVERLAPPED* pOverlapped) {
        return ::ReadFile(hPipe.Get(), &nGreeting, 1, nullptr, pOverlapped);
    });
    if (nRead != 1u || nGreeting != kPipeGreeting) {
        return CUniqueHandle();
    }
    return hPipe;
}

bool SendVirtualFeature(const std::wstring& strPipe, std::span<const std::uint8_t> report) {
    if (report.size() < kMinFeatureBuffer) {
        return false;
    }
    return Exchange(strPipe, EControlOp::SetFeature, report).has_value();
}

std::size_t ReadVirtualFeature(const std::wstring& strPipe, std::span<std::uint8_t> report) {
    if (report.size() < kMinFeatureBuffer) {
        return 0;
    }
    const std::optional<std::vector<std::uint8_t>> vReply =
        Exchange(strPipe, EControlOp::GetFeature, report.first(1));
    if (!vReply || vReply->empty()) {
        return 0;
    }
    const std::size_t nCopied = std::min(report.size(), vReply->size());
    std::copy_n(vReply->begin(), nCopied, report.begin());
    return nCopied;
}

std::string ReadVirtualSerialNumber(const std::wstring& strPipe) {
    const std::optional<std::vector<std::uint8_t>> vReply =
        Exchange(strPipe, EControlOp::GetSerialNumber, {});
    return vReply ? std::string(vReply->begin(), vReply->end()) : std::string();
}
