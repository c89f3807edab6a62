#pragma once

#include <optional>
#include <string>
#include <vector>

// Every running virtual bridge leaves a file NAME.bridge in one folder per user, holding
// the name of its pipe: %DORVEL_VIRTUAL_DIR% when set, else %LOCALAPPDATA%\dorvel. The
// folder is how a walk finds bridges in a stable order (by name) and how tests keep theirs
// apart; the pipe is how it reaches one. A profile's local folder is readable by its user
// alone, so another user cannot learn a bridge's pipe name, let alone plant a file.
std::wstring VirtualBridgeDir();

inline constexpr std::wstring_view kBridgeFileSuffix = L".bridge";

std::wstring BridgeFilePath(const std::wstring& strDir, const std::string& strName);

// Creates the folder when it is missing. On failure the message names the path and the
// system's reason.
bool PrepareBridgeDir(const std::wstring& strDir, std::string& strError);

struct BridgeFileEntry {
    std::string strName;  // the bridge's name, the file's name without its suffix
    std::wstring strPipe; // the pipe that its handles connect to
};

// The bridges' files of the folder, ordered by name, each with a well-formed pipe name;
// empty when the folder is missing. Whether a bridge still answers is not tested.
std::vector<BridgeFileEntry> ListBridgeFiles(const std::wstring& strDir);

// The pipe named in one bridge file; empty when it cannot be read or names no bridge pipe.
std::optional<std::wstring> ReadBridgeFile(const std::wstring& strPath);
// Writes the file whole, replacing one that was there.
bool WriteBridgeFile(const std::wstring& strPath, const std::wstring& strPipe,
                     std::string& strError);
