#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class CTavrinDlg;

// A TX text for the bytes as a user would lay it out: one token a byte, 31 to a line.
QString TxTextFor(const std::vector<std::uint8_t>& bytes);
// Puts the text into the TX box, as typing or pasting it would.
void SetTxText(CTavrinDlg& dlg, const QString& text);
// The first nCount bytes of the test stream.
std::vector<std::uint8_t> StreamBytes(std::size_t nCount);
