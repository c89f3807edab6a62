#pragma once

#include <optional>
#include <string>

// Where bridge-tty puts the link to its pseudo-terminal.

// $XDG_RUNTIME_DIR/tavrin/ttyBridgeN, making the tavrin folder (mode 0700) when it is
// missing. Empty with the reason when the runtime folder is not set, or the tavrin folder
// is not a folder of this user's that only this user can write.
std::optional<std::string> DefaultTtyLinkPath(int nBridge, std::string& strError);

// True when nothing is at strPath, or a link that an earlier run left behind: one into
// /dev/pts/ whose pseudo-terminal is gone. Anything else is never replaced: false with the
// reason.
bool IsFreeForTtyLink(const std::string& strPath, std::string& strError);
