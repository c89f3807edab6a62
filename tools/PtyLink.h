#pragma once

#include <string>

// A symbolic link to the bridge's pseudo-terminal, so a terminal program can be given a
// path that stays the same from run to run. Removed at the end if it still points there.
class CPtyLink {
public:
    CPtyLink() = default;
    CPtyLink(const CPtyLink&) = delete;
    CPtyLink& operator=(const CPtyLink&) = delete;
    ~CPtyLink();

    // Replaces a link already at strPath (one left by an earlier run), never another kind
    // of file. False with a message naming the path and the system's reason.
    bool Create(const std::string& strPath, const std::string& strTarget, std::string& strError);

private:
    std::string m_strPath;
    std::string m_strTarget;
};
