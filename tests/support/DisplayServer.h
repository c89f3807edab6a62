#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A display server of a test's or the bench's own, run as a child process, so that windows
// run on a real display server with the Qt platform that drives it. It goes with the object.
class CDisplayServer {
public:
    // Variables of a child process's environment, as CChildProcess takes them.
    using Environment = std::vector<std::pair<std::string, std::string>>;

    virtual ~CDisplayServer() = default;
    CDisplayServer(const CDisplayServer&) = delete;
    CDisplayServer& operator=(const CDisplayServer&) = delete;

    // Whether the server takes connections.
    bool Started() const { return !m_clientEnvironment.empty(); }
    // What a Qt program's environment needs to run its windows on the server: where the
    // server is and Qt's platform for it. Empty when the server did not start.
    const Environment& ClientEnvironment() const { return m_clientEnvironment; }

protected:
    CDisplayServer() = default;

    // Whether program is installed and can be run.
    static bool Installed(const std::string& program);
    // Runs the server's program; it ends with this object, or at Stop.
    CChildProcess& Run(const std::string& program, const std::vector<std::string>& args,
                       const Environment& env = {});
    // Ends the server now, for a server whose files must outlive it.
    void Stop() { m_pServer.reset(); }
    // Called once the server takes connections.
    void SetClientEnvironment(Environment env) { m_clientEnvironment = std::move(env); }

private:
    std::unique_ptr<CChildProcess> m_pServer;
    Environment m_clientEnvironment;
};
