/*
 * Builds the TX text and the bytes behind it, so that a test can send the one and compare what
 * arrives with the other.
 */
#include "tests/soak/TxText.h"

#include "app/TavrinDlg.h"
#include "tests/support/ByteStream.h"

#include <QPlainTextEdit>

QString TxTextFor(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
        // Indexes 0 to 30 make the first line: byte 30 is followed by a line feed, byte 31 starts
        // the next line.
        text += i % 31 == 30 ? '\n' : ' ';
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void SetTxText(CTavrinDlg& dlg, const QString& text) {
    qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(IDC_EDIT_TX))->setPlainText(text);
}

std::vector<std::uint8_t> StreamBytes(std::size_t nCount) {
    std::vector<std::uint8_t> bytes(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        bytes[i] = StreamByte(i);
    }
    return bytes;
}
