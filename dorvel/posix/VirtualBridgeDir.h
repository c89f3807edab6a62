#pragma once

#include "dorvel/BridgeName.h"

#include <string>
#include <string_view>
#include <vector>

// Every running virtual bridge listens on NAME.sock in one folder per user:
// $DORVEL_VIRTUAL_DIR when set, else $XDG_RUNTIME_DIR/dorvel, else /tmp/dorvel-UID.
std::string VirtualBridgeDir();

inline constexpr std::string_view kBridgeSocketSuffix = ".sock";

std::string BridgeSocketPath(const std::string& strDir, std::string_view name);

// Another user could plant sockets in a folder that is not a real directory of ours, or
// that others may write to; such a folder is not used.
bool IsTrustedBridgeDir(const std::string& strDir);

// Creates the folder (mode 0700) when it is missing, then requires it to be trusted.
// On failure the message names the path and the system's reason.
bool PrepareBridgeDir(const std::string& strDir, std::string& strError);

// The sockets of the folder that this user's bridges listen on, ordered by name; empty
// when the folder is missing or not trusted. Whether a bridge still answers is not tested.
std::vector<std::string> ListBridgeSockets(const std::string& strDir);
