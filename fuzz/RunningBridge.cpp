#include "fuzz/RunningBridge.h"

#include "dorvel/LoopbackUart.h"
#include "fuzz/FuzzCheck.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The bridges' folder must be private to this user: a fresh one under the temporary folder.
std::string MakePrivateDir() {
    std::string strTemplate =
        (std::filesystem::temp_directory_path() / "tavrin-fuzz-bridge-XXXXXX").string();
    const char* pszDir = ::mkdtemp(strTemplate.data());
    Require(pszDir != nullptr, "a private folder for the bridge can be made");
    return pszDir;
}

} // namespace

CRunningBridge::CRunningBridge()
    : m_strDir(MakePrivateDir()),
      m_bridge(std::make_unique<CLoopbackUart>(),
               // Dropped packets are counted; their warnings would only flood the output.
               {[this](const std::string& strLine) { OnEvent(strLine); }, nullptr},
               // A script's echoes, 33 reports at the most, go out at once: the handle's
               // queue holds them, and the fuzzer runs as fast as the bridge's loop does.
               {.bPace = false, .bFlood = true}) {
    std::string strError;
    Require(m_bridge.Attach(m_strDir, "fuzz", strError), "the bridge attaches");
    m_thread = std::thread([this] { m_bridge.Run(); });
}

CRunningBridge::~CRunningBridge() {
    m_bridge.Stop();
    m_thread.join();
    std::error_code error;
    std::filesystem::remove_all(m_strDir, error);
}

std::uint64_t CRunningBridge::Closes() {
    const std::lock_guard lock(m_mutex);
    return m_nCloses;
}

bool CRunningBridge::WaitForCloses(std::uint64_t nCloses, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_closed.wait_for(lock, timeout, [&] { return m_nCloses >= nCloses; });
}

// Runs on the bridge's thread.
void CRunningBridge::OnEvent(const std::string& strLine) {
    if (strLine == "close") {
        const std::lock_guard lock(m_mutex);
        ++m_nCloses;
        m_closed.notify_all();
    }
}
