#pragma once

#include <windows.h>

#include <memory>
#include <string>

// The security of a bridge's pipes: only the user who runs the bridge may open them. The
// default security of a pipe lets everyone open it for reading, and pipe names can be
// listed, so another user could otherwise read a bridge's input reports.
class CPipeSecurity {
public:
    // False with the system's reason when the user's identity cannot be read.
    bool Make(std::string& strError);
    // For CreateNamedPipeW; valid once Make() has succeeded.
    SECURITY_ATTRIBUTES* Attributes() { return &m_attributes; }

private:
    struct LocalFreer {
        void operator()(void* pMemory) const { ::LocalFree(pMemory); }
    };

    std::unique_ptr<void, LocalFreer> m_pDescriptor;
    SECURITY_ATTRIBUTES m_attributes{};
};
