/*
 * Starts a display server's program as an owned child process.
 */
#include "tests/support/DisplayServer.h"

#include <unistd.h>

bool CDisplayServer::Installed(const std::string& program) {
    return ::access(program.c_str(), X_OK) == 0;
}

CChildProcess& CDisplayServer::Run(const std::string& program, const std::vector<std::string>& args,
                                   const Environment& env) {
    // A second call starts the new server before the old one is destroyed.
    m_pServer = std::make_unique<CChildProcess>(program, args, env);
    return *m_pServer;
}
