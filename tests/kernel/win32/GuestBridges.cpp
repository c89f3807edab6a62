/*
 * Each bridge operation becomes one text line sent over a loopback TCP connection, and the call
 * blocks until one answer line is back. Request does that exchange for the other methods, which
 * build the line and turn the answer's words into indexes, counts or reports. Bytes received but
 * not yet used stay in m_strBuffer between calls, so requests must not overlap. Failures surface
 * as exceptions derived from std::exception, not as return values.
 */
#include "tests/kernel/win32/GuestBridges.h"

#include "tests/kernel/CaseBytes.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

// One word is one report; an answer without words gives an empty vector.
std::vector<ByteVector> ParseReports(const std::vector<std::string>& vWords) {
    std::vector<ByteVector> vReports;
    for (const std::string& strWord : vWords) {
        std::optional<ByteVector> vReport = ParseHexWord(strWord);
        if (!vReport) {
            throw std::runtime_error("uhid-bridges answered with no report: " + strWord);
        }
        vReports.push_back(std::move(*vReport));
    }
    return vReports;
}

} // namespace

std::string UhidBridgesPort() {
    const char* pszPort = std::getenv("TAVRIN_UHID_BRIDGES");
    if (pszPort == nullptr) {
        throw std::runtime_error("TAVRIN_UHID_BRIDGES names no port: run in the guest");
    }
    return pszPort;
}

CGuestBridges::CGuestBridges() {
    WSADATA data{};
    m_bStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // std::stoul throws when the text does not start with a number. The port and address go in
    // network byte order, as sockaddr_in requires.
    address.sin_port = ::htons(static_cast<u_short>(std::stoul(UhidBridgesPort())));
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (m_socket == INVALID_SOCKET ||
        ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        throw std::runtime_error("cannot reach uhid-bridges: error " +
                                 std::to_string(::WSAGetLastError()));
    }
}

CGuestBridges::~CGuestBridges() {
    // uhid-bridges unplugs a client's bridges when it leaves.
    if (m_socket != INVALID_SOCKET) {
        ::closesocket(m_socket);
    }
    // WSACleanup must balance a successful WSAStartup, and comes after the socket is closed.
    if (m_bStarted) {
        ::WSACleanup();
    }
}

std::vector<std::string> CGuestBridges::Request(const std::string& strLine) {
    const std::string strSent = strLine + "\n";
    if (::send(m_socket, strSent.data(), static_cast<int>(strSent.size()), 0) !=
        static_cast<int>(strSent.size())) {
        throw std::runtime_error("uhid-bridges took no request: " + strLine);
    }
    std::size_t nEnd;
    // TCP keeps no line boundaries: "ok 0 A1\n" may come as "ok 0" and " A1\n", which takes two
    // rounds.
    while ((nEnd = m_strBuffer.find('\n')) == std::string::npos) {
        char aChunk[4096];
        const int nRead = ::recv(m_socket, aChunk, sizeof(aChunk), 0);
        // Zero means the peer closed the connection, a negative value an error; neither can
        // complete the line.
        if (nRead <= 0) {
            throw std::runtime_error("uhid-bridges left during: " + strLine);
        }
        m_strBuffer.append(aChunk, static_cast<std::size_t>(nRead));
    }
    std::istringstream words(m_strBuffer.substr(0, nEnd));
    // The line goes before its verdict is checked, so a refusal leaves the buffer ready for the
    // next request.
    m_strBuffer.erase(0, nEnd + 1);
    std::string strWord;
    words >> strWord;
    if (strWord != "ok") {
        std::string strWhy;
        std::getline(words, strWhy);
        throw std::runtime_error("uhid-bridges refused \"" + strLine + "\":" + strWhy);
    }
    std::vector<std::string> vWords;
    while (words >> strWord) {
        vWords.push_back(strWord);
    }
    return vWords;
}

std::size_t CGuestBridges::Plug() {
    const std::vector<std::string> vWords = Request("plug");
    // The answer is an index and a serial number. The index must equal the number of serials held,
    // 0 for the first plug, so that both sides number bridges alike.
    if (vWords.size() != 2 || std::stoul(vWords[0]) != m_vSerials.size()) {
        throw std::runtime_error("uhid-bridges plugged a bridge of another run");
    }
    m_vSerials.push_back(vWords[1]);
    return m_vSerials.size() - 1;
}

void CGuestBridges::ReceiveOnUart(std::size_t nIndex, const ByteVector& vBytes) {
    Request("uart " + std::to_string(nIndex) + " " + HexWord(vBytes));
}

std::vector<ByteVector> CGuestBridges::OutputReports(std::size_t nIndex, std::size_t nCount,
                                                     std::chrono::milliseconds timeout) {
    // Bridge 0, two reports and 5 s give "outputs 0 2 5000".
    return ParseReports(Request("outputs " + std::to_string(nIndex) + " " + std::to_string(nCount) +
                                " " + std::to_string(timeout.count())));
}

std::vector<ByteVector> CGuestBridges::FeatureReports(std::size_t nIndex, std::size_t nCount,
                                                      std::chrono::milliseconds timeout) {
    return ParseReports(Request("features " + std::to_string(nIndex) + " " +
                                std::to_string(nCount) + " " + std::to_string(timeout.count())));
}

CGuestBridges::OpenCounts CGuestBridges::CountOpens(std::size_t nIndex) {
    const std::vector<std::string> vWords = Request("opens " + std::to_string(nIndex));
    if (vWords.size() != 2) {
        throw std::runtime_error("uhid-bridges counted no opens");
    }
    return {std::stoi(vWords[0]), std::stoi(vWords[1])};
}

void CGuestBridges::Unplug(std::size_t nIndex) {
    // The serial stays in m_vSerials, so later indexes do not shift and Count() still includes
    // this bridge.
    Request("unplug " + std::to_string(nIndex));
}
