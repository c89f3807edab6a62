/*
 * Finds the folder of the virtual bridges' files, and creates, lists, reads and writes what is in
 * it. VirtualBridgeDir picks the folder, PrepareBridgeDir makes it usable, and BridgeFilePath
 * joins folder and name the same way for writing and for listing. ListBridgeFiles collects the
 * valid names first, sorts them, and only then reads each file through ReadBridgeFile, which
 * accepts nothing but a well-formed pipe name. No state is kept between calls, so each listing
 * shows the folder as it is at that moment.
 */
#include "dorvel/win32/BridgeFolder.h"

#include "dorvel/BridgeName.h"
#include "dorvel/win32/BridgePipeName.h"
#include "dorvel/win32/WinText.h"
#include "platform/win32/UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// A bridge file holds one pipe name; anything longer is not one.
constexpr DWORD kMaxBridgeFileSize = 512;

// An unset, empty or overlong variable gives an empty string, so callers need only one test before
// they fall back. When the buffer is too small the call returns the size it needs, not a length,
// which the comparison with szValue.size() catches: 260 characters still fit, 261 do not.
std::wstring Environment(const wchar_t* pszName) {
    std::array<wchar_t, MAX_PATH + 1> szValue{};
    const DWORD nLength =
        ::GetEnvironmentVariableW(pszName, szValue.data(), static_cast<DWORD>(szValue.size()));
    return nLength > 0 && nLength < szValue.size() ? std::wstring(szValue.data(), nLength)
                                                   : std::wstring();
}

struct FindCloser {
    void operator()(HANDLE hFind) const { ::FindClose(hFind); }
};

} // namespace

std::wstring VirtualBridgeDir() {
    // Read with the Windows API, not the C runtime's copy of the environment, so that a
    // change made with SetEnvironmentVariableW (a test's) is seen.
    if (std::wstring strDir = Environment(L"DORVEL_VIRTUAL_DIR"); !strDir.empty()) {
        return strDir;
    }
    if (const std::wstring strLocal = Environment(L"LOCALAPPDATA"); !strLocal.empty()) {
        return strLocal + L"\\dorvel";
    }
    // The last resort. GetTempPathW ends its path in a backslash, so none is added here; if the
    // call fails, the result is the relative path "dorvel".
    std::array<wchar_t, MAX_PATH + 1> szTemp{};
    const DWORD nLength = ::GetTempPathW(static_cast<DWORD>(szTemp.size()), szTemp.data());
    return std::wstring(szTemp.data(), nLength < szTemp.size() ? nLength : 0) + L"dorvel";
}

std::wstring BridgeFilePath(const std::wstring& strDir, const std::string& strName) {
    return strDir + L'\\' + Widen(strName) + std::wstring(kBridgeFileSuffix);
}

bool PrepareBridgeDir(const std::wstring& strDir, std::string& strError) {
    // Only the last part of the path is created; a missing parent makes this fail.
    // ERROR_ALREADY_EXISTS is also what a plain file of that name gives, hence the look at the
    // attributes.
    if (::CreateDirectoryW(strDir.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) {
        const DWORD nAttributes = ::GetFileAttributesW(strDir.c_str());
        if (nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return true;
        }
        strError = "cannot use the folder " + Narrow(strDir) + ": it is not a folder";
        return false;
    }
    strError = "cannot create the folder " + Narrow(strDir) + ": " + SystemReason(::GetLastError());
    return false;
}

std::vector<BridgeFileEntry> ListBridgeFiles(const std::wstring& strDir) {
    WIN32_FIND_DATAW found{};
    const std::wstring strPattern = strDir + L"\\*" + std::wstring(kBridgeFileSuffix);
    const HANDLE hFind = ::FindFirstFileW(strPattern.c_str(), &found);
    // This must be tested before pFind takes the handle: INVALID_HANDLE_VALUE is not null, so the
    // deleter would run on it.
    if (hFind == INVALID_HANDLE_VALUE) {
        return {};
    }
    const std::unique_ptr<void, FindCloser> pFind(hFind);
    std::vector<std::string> vNames;
    do {
        const std::wstring_view fileName(found.cFileName);
        // The pattern's suffix also matches longer ones (8.3 names): check it exactly.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            !fileName.ends_with(kBridgeFileSuffix)) {
            continue;
        }
        // "desk.bridge" gives the name "desk". A name that is not valid is skipped without an
        // error.
        const std::string strName =
            Narrow(fileName.substr(0, fileName.size() - kBridgeFileSuffix.size()));
        if (IsValidBridgeName(strName)) {
            vNames.push_back(strName);
        }
    } while (::FindNextFileW(hFind, &found));
    // The order in which the file system returns names is not to be relied on, so they are sorted
    // here.
    std::ranges::sort(vNames);
    std::vector<BridgeFileEntry> vEntries;
    for (const std::string& strName : vNames) {
        // A file that has gone since the search, or that holds no pipe name, is left out and does
        // not end the listing.
        if (std::optional<std::wstring> strPipe = ReadBridgeFile(BridgeFilePath(strDir, strName))) {
            vEntries.push_back({strName, std::move(*strPipe)});
        }
    }
    return vEntries;
}

std::optional<std::wstring> ReadBridgeFile(const std::wstring& strPath) {
    // Sharing everything lets a bridge rewrite or delete its file while it is being read here.
    const CUniqueHandle hFile(::CreateFileW(
        strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hFile.IsValid()) {
        return std::nullopt;
    }
    std::array<char, kMaxBridgeFileSize> buffer{};
    DWORD nRead = 0;
    if (!::ReadFile(hFile.Get(), buffer.data(), kMaxBridgeFileSize, &nRead, nullptr)) {
        return std::nullopt;
    }
    std::string_view text(buffer.data(), nRead);
    // WriteBridgeFile ends the line with CR and LF; both must go, as IsBridgePipeName checks the
    // exact length.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    std::wstring strPipe = Widen(text);
    if (!IsBridgePipeName(strPipe)) {
        return std::nullopt;
    }
    return strPipe;
}

bool WriteBridgeFile(const std::wstring& strPath, const std::wstring& strPipe,
                     std::string& strError) {
    // CREATE_ALWAYS empties an existing file before the new text is written, and FILE_SHARE_READ
    // lets readers in meanwhile. A reader that comes too early finds a name cut short, which
    // ReadBridgeFile turns down.
    const CUniqueHandle hFile(::CreateFileW(strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                            nullptr));
    if (!hFile.IsValid()) {
        strError = "cannot create " + Narrow(strPath) + ": " + SystemReason(::GetLastError());
        return false;
    }
    const std::string strText = Narrow(strPipe) + "\r\n";
    DWORD nWritten = 0;
    if (!::WriteFile(hFile.Get(), strText.data(), static_cast<DWORD>(strText.size()), &nWritten,
                     nullptr) ||
        nWritten != strText.size()) {
        strError = "cannot write " + Narrow(strPath) + ": " + SystemReason(::GetLastError());
        return false;
    }
    return true;
}
