#pragma once

#include "platform/posix/UniqueFd.h"
#include "tools/bridge-tty/PtyLine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A pseudo-terminal that stands in for a serial port. Its master is read in packet mode,
// so a terminal program's change of line settings arrives as news among the data, without
// polling. This end keeps the terminal side open too: a program may close it and open it
// again, and the master never hangs up, nor does the name change.
class CSerialPty {
public:
    enum class ReadResult {
        Data,            // bytes the terminal program wrote were appended
        SettingsChanged, // the terminal program set the line's settings
        Nothing,         // nothing to read now, or news of no interest
        Failed,          // the master cannot be read
    };

    // A new pseudo-terminal with these first settings; null with the reason in strError.
    static std::unique_ptr<CSerialPty> Open(const PtyLineSettings& settings, std::string& strError);

    // Never blocks.
    ReadResult Read(std::vector<std::uint8_t>& vData);
    // As many bytes as the terminal side takes now, none when its buffer is full.
    std::size_t Write(std::span<const std::uint8_t> bytes);

    // The line settings the terminal program set last; empty when they cannot be read.
    std::optional<PtyLineSettings> LineSettings() const;

    int MasterFd() const { return m_fdMaster.Get(); }
    // The terminal side's path, /dev/pts/N.
    const std::string& TerminalPath() const { return m_strTerminalPath; }

private:
    CSerialPty(CUniqueFd fdMaster, CUniqueFd fdTerminal, std::string strTerminalPath);

    CUniqueFd m_fdMaster;
    CUniqueFd m_fdTerminal;
    std::string m_strTerminalPath;
};
