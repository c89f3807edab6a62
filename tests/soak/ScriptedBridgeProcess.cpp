/*
 * Writes the script to a file in its own temporary folder, starts scripted-bridge on it and
 * returns once the bridge has attached; otherwise the constructor throws.
 */
#include "tests/soak/ScriptedBridgeProcess.h"

#include <fstream>
#include <stdexcept>

CScriptedBridgeProcess::CScriptedBridgeProcess(const std::string& strBridgeDir,
                                               const std::string& strName,
                                               const std::vector<ReportPacket>& script,
                                               std::vector<std::string> extraArgs) {
    const std::string strScript = m_scriptDir.Path() + "/script";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the process starts.
    std::ofstream(strScript) << FormatReportScript(script);
    extraArgs.insert(extraArgs.end(), {"--serial", strName, "--script", strScript});
    m_pProcess = std::make_unique<CChildProcess>(
        BinDir() + "/scripted-bridge", extraArgs,
        std::vector<std::pair<std::string, std::string>>{{"DORVEL_VIRTUAL_DIR", strBridgeDir}});
    if (m_pProcess->WaitForLine("attached ").empty()) {
        throw std::runtime_error("scripted-bridge did not attach: " + m_pProcess->Summary());
    }
}
