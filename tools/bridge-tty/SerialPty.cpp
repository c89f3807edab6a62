/*
 * Makes a pseudo-terminal pair and carries bytes through its master, which stands in for the far
 * end of a serial line. Open puts the master in packet mode and sets up the line through the
 * terminal side, and both descriptors then stay with the object. Read tells data from news by the
 * status byte in front of each read, and on news of changed settings the caller asks LineSettings
 * for the values.
 */
#include "tools/bridge-tty/SerialPty.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Reads errno, so it has to run before another call can change it.
std::string Failure(const std::string& strWhat) {
    return strWhat + ": " + std::strerror(errno);
}

// One read takes at most this much, so that a steady writer cannot hold up the rest.
constexpr std::size_t kReadChunk = 4096;

} // namespace

CSerialPty::CSerialPty(CUniqueFd fdMaster, CUniqueFd fdTerminal, std::string strTerminalPath)
    : m_fdMaster(std::move(fdMaster)), m_fdTerminal(std::move(fdTerminal)),
      m_strTerminalPath(std::move(strTerminalPath)) {}

std::unique_ptr<CSerialPty> CSerialPty::Open(const PtyLineSettings& settings,
                                             std::string& strError) {
    CUniqueFd fdMaster(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fdMaster.IsValid()) {
        strError = Failure("cannot open a pseudo-terminal");
        return nullptr;
    }
    std::array<char, 128> szTerminal{};
    if (::grantpt(fdMaster.Get()) != 0 || ::unlockpt(fdMaster.Get()) != 0 ||
        ::ptsname_r(fdMaster.Get(), szTerminal.data(), szTerminal.size()) != 0) {
        strError = Failure("cannot set up a pseudo-terminal");
        return nullptr;
    }
    int nPacket = 1;
    if (::ioctl(fdMaster.Get(), TIOCPKT, &nPacket) != 0) {
        strError = Failure("cannot put the pseudo-terminal in packet mode");
        return nullptr;
    }
    CUniqueFd fdTerminal(::open(szTerminal.data(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fdTerminal.IsValid()) {
        strError = Failure("cannot open " + std::string(szTerminal.data()));
        return nullptr;
    }
    if (!SetUpPtyLine(fdTerminal.Get(), settings)) {
        strError = Failure("cannot set up the line of " + std::string(szTerminal.data()));
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<CSerialPty>(
        new CSerialPty(std::move(fdMaster), std::move(fdTerminal), szTerminal.data()));
}

CSerialPty::ReadResult CSerialPty::Read(std::vector<std::uint8_t>& vData) {
    // In packet mode every read starts with a status byte: 0 for data, otherwise news
    // alone, such as TIOCPKT_IOCTL for changed settings.
    std::array<std::uint8_t, kReadChunk + 1> buffer{};
    // The extra byte in the buffer is for the status, which leaves room for a full kReadChunk of
    // data.
    const ssize_t nRead = ::read(m_fdMaster.Get(), buffer.data(), buffer.size());
    if (nRead < 0) {
        // The master is opened with O_NONBLOCK, so EAGAIN only means that nothing is waiting.
        return errno == EAGAIN || errno == EINTR ? ReadResult::Nothing : ReadResult::Failed;
    }
    if (nRead == 0) {
        return ReadResult::Nothing;
    }
    // Bytes go after what vData already holds. A read of 6 appends 5, and a status byte alone
    // counts as Nothing.
    if (buffer[0] == TIOCPKT_DATA) {
        vData.insert(vData.end(), buffer.begin() + 1, buffer.begin() + nRead);
        return nRead > 1 ? ReadResult::Data : ReadResult::Nothing;
    }
    // A status other than 0 is a set of bits, so this one is tested by mask, whatever else is set
    // beside it.
    if ((buffer[0] & TIOCPKT_IOCTL) != 0) {
        // A program that cleared external processing would not be heard again.
        KeepExternalProcessing(m_fdTerminal.Get());
        return ReadResult::SettingsChanged;
    }
    return ReadResult::Nothing;
}

// May take only part of the bytes, and gives 0 for an error as for a full buffer. The caller keeps
// what was not taken and offers it again.
std::size_t CSerialPty::Write(std::span<const std::uint8_t> bytes) {
    const ssize_t nWritten = ::write(m_fdMaster.Get(), bytes.data(), bytes.size());
    return nWritten > 0 ? static_cast<std::size_t>(nWritten) : 0;
}

std::optional<PtyLineSettings> CSerialPty::LineSettings() const {
    return ReadPtyLine(m_fdTerminal.Get());
}
