// What a handle writes to a virtual bridge: any packets, with descriptors attached at
// will, through one connection to a bridge running in-process with a loopback UART.
// Every output report's payload comes back in input reports that are well formed, in
// order, with nothing lost or added; every control request is answered on its reply
// socket; every other packet is dropped and counted; every descriptor the bridge was
// given is closed by the time the handle is; and ASan sees nothing read past a buffer.
#include "bridge/UartConfigReport.h"
#include "dorvel/VirtualProtocol.h"
#include "dorvel/posix/BridgeClient.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/HandleSocket.h"
#include "fuzz/PacketScript.h"
#include "fuzz/RunningBridge.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

static_assert(kMaxScriptedFds > CBridgeClient::kMaxAttachedSeen,
              "some scripted packets bring more descriptors than the bridge takes");

// Long enough for a loaded machine; only a fault makes a wait run out.
constexpr std::chrono::milliseconds kPatience = 10s;

CRunningBridge& Bridge() {
    static CRunningBridge bridge;
    return bridge;
}

// What a sent packet left to check: the kept ends of its descriptors' socket pairs.
struct SentPacket {
    EPacketFate eFate = EPacketFate::Dropped;
    std::vector<std::uint8_t> vBytes;
    std::vector<CUniqueFd> vKept;
};

SentPacket SendPacket(const CHandleSocket& handle, const ScriptedPacket& packet) {
    SentPacket sent{ExpectedFate(packet), packet.vBytes, {}};
    std::vector<CUniqueFd> vGiven;
    std::vector<int> vFds;
    for (std::size_t i = 0; i < packet.nFds; ++i) {
        auto [given, kept] = MakePacketPair();
        vFds.push_back(given.Get());
        vGiven.push_back(std::move(given));
        sent.vKept.push_back(std::move(kept));
    }
    handle.Send(packet.vBytes, vFds);
    return sent; // vGiven closes: the bridge holds the only copies now
}

// A feature read answered means that every packet sent before it has been handled.
// Returns the kept end of its reply socket.
CUniqueFd RoundTrip(const CHandleSocket& handle) {
    const std::array<std::uint8_t, 1> body{0};
    const ControlPacket request = *EncodeControlRequest(EControlOp::GetFeature, body);
    SentPacket sent = SendPacket(handle, {{request.begin(), request.end()}, 1});
    const std::optional<std::vector<std::uint8_t>> reply =
        ReceivePacket(sent.vKept[0].Get(), kPatience);
    Require(reply && !reply->empty() && (*reply)[0] == kReplyTaken, "a feature read is answered");
    return std::move(sent.vKept[0]);
}

void CheckReply(const SentPacket& sent) {
    const std::optional<std::vector<std::uint8_t>> reply = ReceivePacket(sent.vKept[0].Get(), 0ms);
    Require(reply.has_value() && !reply->empty(),
            "a control request is answered on its reply socket");
    const auto eOp = static_cast<EControlOp>(sent.vBytes[kControlTag.size()]);
    const std::span<const std::uint8_t> body =
        std::span(sent.vBytes).subspan(kControlHeaderSize, sent.vBytes[kControlTag.size() + 1]);
    if (eOp == EControlOp::SetFeature) {
        // A loopback UART takes every setting the report can carry.
        const std::uint8_t nTaken = ParseUartConfigReport(body) ? kReplyTaken : kReplyRefused;
        Require(*reply == std::vector<std::uint8_t>{nTaken},
                "a configuration is taken when it is valid, and refused otherwise");
    } else if (eOp == EControlOp::GetSerialNumber) {
        // The bridge is attached by the name "fuzz" (CRunningBridge), its serial number.
        Require(*reply == std::vector<std::uint8_t>{kReplyTaken, 'f', 'u', 'z', 'z'},
                "a serial number's request is answered with the bridge's name");
    } else if (body.size() == 1 && body[0] == 0) {
        Require(reply->size() == 1 + kUartConfigReportSize && (*reply)[0] == kReplyTaken,
                "a read of feature report 0 carries the report");
    } else {
        Require(*reply == std::vector<std::uint8_t>{kReplyRefused},
                "a read of any other feature report is refused");
    }
}

void AppendPayload(const std::vector<std::uint8_t>& vReport, std::vector<std::uint8_t>& vEchoed) {
    Require(vReport.size() == kInputReportSize, "an input report is 32 bytes");
    const std::size_t nLength = vReport[0];
    Require(nLength >= 1 && nLength <= kMaxReportPayload, "an input report carries 1 to 31");
    const auto end = vReport.begin() + 1 + static_cast<std::ptrdiff_t>(nLength);
    Require(std::all_of(end, vReport.end(), [](std::uint8_t b) { return b == 0; }),
            "bytes after an input report's payload are 0");
    vEchoed.insert(vEchoed.end(), vReport.begin() + 1, end);
}

// Takes input reports off the handle until their payloads make nWanted bytes, or until
// none comes in time.
void WaitForEchoes(const CHandleSocket& handle, std::size_t nWanted,
                   std::vector<std::uint8_t>& vEchoed) {
    while (vEchoed.size() < nWanted) {
        const std::optional<std::vector<std::uint8_t>> report = handle.Receive(kPatience);
        if (!report) {
            return;
        }
        AppendPayload(*report, vEchoed);
    }
}

// Takes the input reports already waiting on the handle.
void TakeWaitingEchoes(const CHandleSocket& handle, std::vector<std::uint8_t>& vEchoed) {
    while (const std::optional<std::vector<std::uint8_t>> report = handle.Receive(0ms)) {
        AppendPayload(*report, vEchoed);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CRunningBridge& bridge = Bridge();
    std::vector<ScriptedPacket> vScript = ReadPackets(std::span(pData, nSize));
    // A last report of one byte: once its echo is back, every packet before it has been
    // handled, and the bridge's loop has moved on to sending input reports.
    ScriptedPacket last{std::vector<std::uint8_t>(kOutputReportSize), 0};
    last.vBytes[1] = 1;
    last.vBytes[2] = 0xA5;
    vScript.push_back(std::move(last));
    const std::uint64_t nDropsBefore = bridge.DroppedPackets();
    const std::uint64_t nClosesBefore = bridge.Closes();

    CHandleSocket handle(bridge.SocketPath());
    std::vector<SentPacket> vSent;
    std::vector<std::uint8_t> vExpectedEcho;
    std::uint64_t nExpectedDrops = 0;
    for (const ScriptedPacket& packet : vScript) {
        vSent.push_back(SendPacket(handle, packet));
        if (vSent.back().eFate == EPacketFate::Sent) {
            vExpectedEcho.insert(vExpectedEcho.end(), packet.vBytes.begin() + 2,
                                 packet.vBytes.begin() + 2 + packet.vBytes[1]);
        } else if (vSent.back().eFate == EPacketFate::Dropped) {
            ++nExpectedDrops;
        }
    }
    std::vector<std::uint8_t> vEchoed;
    WaitForEchoes(handle, vExpectedEcho.size(), vEchoed);
    // Answered in a later turn of the loop than the one that sent the last echo, so any
    // input report that should not be there is there by now.
    std::vector<CUniqueFd> vKept;
    vKept.push_back(RoundTrip(handle));
    TakeWaitingEchoes(handle, vEchoed);
    Require(vEchoed == vExpectedEcho, "the payloads come back, all and in order");
    Require(bridge.DroppedPackets() - nDropsBefore == nExpectedDrops,
            "every packet that is neither a report nor a request is counted as dropped");
    for (const SentPacket& sent : vSent) {
        if (sent.eFate == EPacketFate::Answered) {
            CheckReply(sent);
        }
    }

    handle.Close();
    Require(bridge.WaitForCloses(nClosesBefore + 1, kPatience), "the bridge sees the close");
    for (SentPacket& sent : vSent) {
        std::move(sent.vKept.begin(), sent.vKept.end(), std::back_inserter(vKept));
    }
    for (const CUniqueFd& kept : vKept) {
        Require(WaitForHangUp(kept.Get(), kPatience),
                "the bridge closes every descriptor it was given");
    }
    return 0;
}
