#pragma once

#include <optional>
#include <string>

// Where bridge-tty puts the link to its pseudo-terminal.

// $XDG_RUNTIME_DIR/tavrin/ttyBridgeN, or ttyBridge-SERIAL for a bridge chosen by its serial
// number, making the tavrin folder (mode 0700) when it is missing. Empty with the reason
// when the runtime folder is not set, the tavrin folder is not a folder of this user's that
// only this user can write, or the serial number has characters a file name should not.
std::optional<std::string> DefaultTtyLinkPath(int nBridge, const std::string& strSerial,
                                              std::string& strError);

// True when nothing is at strPath, or a link that an earlier run left behind: one into
// /dev/pts/ whose pseudo-terminal is gone. Anything else is never replaced: false with the
// reason.
bool IsFreeForTtyLink(const std::string& strPath, std::string& strError);
