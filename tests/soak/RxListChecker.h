#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CTavrinDlg;

// Compares the dialog's RX list with the bytes a source gives, line by line as the list
// shows them ("%02X " tokens, 32 a line), while the list grows: each completed line is
// read and compared once. The list is expected to have held one empty item at the start.
class CRxListChecker {
public:
    using ByteSource = std::function<std::uint8_t(std::uint64_t)>;

    CRxListChecker(CTavrinDlg& dlg, ByteSource source);

    // Compares the lines completed since the last call; false from the first difference
    // on, which Problem() then describes.
    bool CheckCompletedLines();
    // Compares everything: the list shows exactly the first nBytes bytes of the source.
    bool CheckWhole(std::uint64_t nBytes);
    // Bytes shown in the completed lines compared so far.
    std::uint64_t CheckedBytes() const { return m_nCheckedLines * kLineBytes; }
    const std::string& Problem() const { return m_strProblem; }

    static constexpr std::uint64_t kLineBytes = 32;

private:
    bool CheckLine(int nIndex, std::uint64_t nFirst, std::uint64_t nCount);

    CTavrinDlg& m_dlg;
    ByteSource m_source;
    std::uint64_t m_nCheckedLines = 0;
    std::string m_strProblem;
};
