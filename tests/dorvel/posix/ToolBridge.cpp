#include "tests/dorvel/posix/ToolBridge.h"

#include "tests/support/TempDir.h"

#include <array>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string ToolPath() {
    return BinDir() + "/virtual-bridge";
}

std::unique_ptr<CChildProcess> StartToolBridge(const std::vector<std::string>& vArgs) {
    auto pTool = std::make_unique<CChildProcess>(ToolPath(), vArgs);
    if (pTool->WaitForLine("attached ").empty()) {
        throw std::runtime_error("virtual-bridge did not attach: " + pTool->Summary());
    }
    return pTool;
}

ToolRun RunToolToEnd(const std::vector<std::string>& vArgs) {
    std::array<int, 2> aOut{};
    std::array<int, 2> aErr{};
    if (::pipe2(aOut.data(), O_CLOEXEC) != 0 || ::pipe2(aErr.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    std::vector<std::string> vArgStrings{ToolPath()};
    vArgStrings.insert(vArgStrings.end(), vArgs.begin(), vArgs.end());
    std::vector<char*> vArgv;
    for (std::string& strArg : vArgStrings) {
        vArgv.push_back(strArg.data());
    }
    vArgv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, aOut[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, aErr[1], STDERR_FILENO);
    pid_t pid = -1;
    const int nError =
        ::posix_spawn(&pid, vArgStrings[0].c_str(), &actions, nullptr, vArgv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(aOut[1]);
    ::close(aErr[1]);
    ToolRun run;
    if (nError == 0) {
        std::array<pollfd, 2> aPoll{{{aOut[0], POLLIN, 0}, {aErr[0], POLLIN, 0}}};
        std::array<std::string*, 2> aText{&run.strOut, &run.strErr};
        int nOpen = 2;
        while (nOpen > 0 && ::poll(aPoll.data(), aPoll.size(), 10000) > 0) {
            for (std::size_t i = 0; i < aPoll.size(); ++i) {
                if (aPoll[i].fd < 0 || aPoll[i].revents == 0) {
                    continue;
                }
                std::array<char, 4096> buffer{};
                const ssize_t nRead = ::read(aPoll[i].fd, buffer.data(), buffer.size());
                if (nRead <= 0) {
                    aPoll[i].fd = -1;
                    --nOpen;
                } else {
                    aText[i]->append(buffer.data(), static_cast<std::size_t>(nRead));
                }
            }
        }
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        run.nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    ::close(aOut[0]);
    ::close(aErr[0]);
    return run;
}
