// uhid-bridges PORT: uhid bridges for a test program that cannot make them itself, a
// Windows one under Wine in the guest. It serves one client at a time on 127.0.0.1:PORT,
// a line of words a request and a line an answer: "ok ..." or "fail WHY". A client's
// bridges are numbered from 0 in the order of plugging, and unplugged when it leaves.
//
//   plug [SERIAL]          a new uhid bridge, with that serial number (the same bridge
//                          plugged in again) or one of its own; "ok INDEX SERIAL"
//   uart INDEX HEX         the bytes received on its UART, sent on as input reports
//   outputs INDEX N MS     waits up to MS ms for N output reports; "ok HEX..." with all of
//                          them, each as the device got it
//   features INDEX N MS    the same for feature reports
//   opens INDEX            "ok OPENS CLOSES", as the kernel opened and closed the device
//   unplug INDEX           detaches it; returns once its hidraw node is gone
//
// It prints "listening PORT" once the port takes connections, and runs until it is ended;
// the kernel removes its bridges as its uhid descriptors close.
#include "tests/kernel/CaseBytes.h"
#include "tests/kernel/KernelBridgeKind.h"
#include "tests/kernel/UhidBridge.h"

#include "platform/posix/UniqueFd.h"

#include <arpa/inet.h>
#include <cstdio>
#include <exception>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

class CBridges {
public:
    std::string Answer(const std::string& strLine) {
        std::istringstream words(strLine);
        std::string strVerb;
        words >> strVerb;
        if (strVerb == "plug") {
            std::string strSerial;
            m_vBridges.push_back(words >> strSerial ? std::make_unique<CUhidBridge>(strSerial)
                                                    : PlugKernelBridge(EKernelBridge::Uhid));
            return "ok " + std::to_string(m_vBridges.size() - 1) + " " +
                   m_vBridges.back()->Serial();
        }
        std::size_t nIndex = 0;
        if (!(words >> nIndex) || nIndex >= m_vBridges.size()) {
            return "fail no such bridge";
        }
        CKernelBridge& bridge = *m_vBridges[nIndex];
        if (strVerb == "uart") {
            std::string strHex;
            words >> strHex;
            const std::optional<ByteVector> vBytes = ParseHexWord(strHex);
            if (!vBytes) {
                return "fail bad bytes";
            }
            return bridge.ReceiveOnUart(*vBytes) ? "ok" : "fail the host took no report";
        }
        if (strVerb == "outputs" || strVerb == "features") {
            std::size_t nCount = 0;
            int nMs = 0;
            words >> nCount >> nMs;
            const bool bOutputs = strVerb == "outputs";
            const std::chrono::milliseconds timeout(nMs);
            if (bOutputs) {
                bridge.WaitForOutputReports(nCount, timeout);
            } else {
                bridge.WaitForFeatureReports(nCount, timeout);
            }
            std::string strAnswer = "ok";
            for (const ByteVector& vReport :
                 bOutputs ? bridge.OutputReports() : bridge.FeatureReports()) {
                strAnswer += ' ';
                strAnswer += HexWord(vReport);
            }
            return strAnswer;
        }
        if (strVerb == "opens") {
            const CUhidBridge::OpenCounts counts = static_cast<CUhidBridge&>(bridge).CountOpens();
            return "ok " + std::to_string(counts.nOpens) + " " + std::to_string(counts.nCloses);
        }
        if (strVerb == "unplug") {
            bridge.Unplug();
            return "ok";
        }
        return "fail unknown request";
    }

private:
    std::vector<std::unique_ptr<CKernelBridge>> m_vBridges;
};

// Serves the client until it leaves; then its bridges are unplugged.
void Serve(int nClient) {
    CBridges bridges;
    std::string strBuffer;
    char aChunk[4096];
    for (;;) {
        const ssize_t nRead = ::read(nClient, aChunk, sizeof(aChunk));
        if (nRead <= 0) {
            return;
        }
        strBuffer.append(aChunk, static_cast<std::size_t>(nRead));
        for (std::size_t nEnd = strBuffer.find('\n'); nEnd != std::string::npos;
             nEnd = strBuffer.find('\n')) {
            const std::string strLine = strBuffer.substr(0, nEnd);
            strBuffer.erase(0, nEnd + 1);
            std::string strAnswer;
            try {
                strAnswer = bridges.Answer(strLine);
            } catch (const std::exception& error) {
                strAnswer = std::string("fail ") + error.what();
            }
            strAnswer += '\n';
            if (::write(nClient, strAnswer.data(), strAnswer.size()) !=
                static_cast<ssize_t>(strAnswer.size())) {
                return;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uhid-bridges PORT\n");
        return 2;
    }
    const CUniqueFd fdListen(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int nYes = 1;
    ::setsockopt(fdListen.Get(), SOL_SOCKET, SO_REUSEADDR, &nYes, sizeof(nYes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fdListen.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fdListen.Get(), 1) != 0) {
        std::perror("uhid-bridges: cannot listen");
        return 1;
    }
    std::printf("listening %s\n", argv[1]);
    std::fflush(stdout);
    for (;;) {
        const CUniqueFd fdClient(::accept4(fdListen.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (fdClient.IsValid()) {
            Serve(fdClient.Get());
        }
    }
}
