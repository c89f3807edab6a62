#pragma once

#include <csignal>
#include <sys/types.h>

// Holds a process stopped (SIGSTOP), as a device that hangs: it takes connections into its
// listener's backlog and requests into its sockets but answers none. It goes on when this
// ends, or at Continue.
class CStoppedProcess {
public:
    explicit CStoppedProcess(pid_t pid) : m_pid(pid) { ::kill(m_pid, SIGSTOP); }
    ~CStoppedProcess() { Continue(); }
    CStoppedProcess(const CStoppedProcess&) = delete;
    CStoppedProcess& operator=(const CStoppedProcess&) = delete;

    void Continue() const { ::kill(m_pid, SIGCONT); }

private:
    pid_t m_pid;
};
