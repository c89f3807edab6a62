#pragma once

#include "tests/soak/ReportScript.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// Runs scripted-bridge in a bridges' folder; its script goes through a file of its own.
class CScriptedBridgeProcess {
public:
    CScriptedBridgeProcess(const std::string& strBridgeDir, const std::string& strName,
                           const std::vector<ReportPacket>& script,
                           std::vector<std::string> extraArgs = {});

    CChildProcess& Process() { return *m_pProcess; }

private:
    CTempDir m_scriptDir;
    std::unique_ptr<CChildProcess> m_pProcess;
};
