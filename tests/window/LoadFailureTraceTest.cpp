// Tavrin.exe beside a Dorvel.dll it cannot load, run as a debugger runs it: the message box
// says "Failed to load dll!" whatever the reason, and the debug trace, which a debugger's
// output window or DebugView shows, gives the system's reason, and for a library built
// for another processor the machines of both.
#include "tests/support/TempDir.h"
#include "tests/window/DebuggedProgram.h"

#include "res/Resource.h"
#include "res/ResourceTypes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The message's static control, by the identifier that Windows and Wine both give it.
constexpr int kMessageText = 0xFFFF;

std::wstring TextOf(HWND hWnd) {
    wchar_t szText[1024] = {};
    ::GetWindowTextW(hWnd, szText, 1024);
    return szText;
}

std::wstring MainDialogCaption() {
    const ResourceTable& resources = GetModuleResources();
    const auto dialog =
        std::ranges::find(resources.dialogs, IDD_TAVRIN_DIALOG, &DialogTemplate::id);
    return {dialog->caption.begin(), dialog->caption.end()};
}

// The program's dialogs, met from outside as a user meets them: each message box is read
// and answered with OK; once one has been, the main dialog is closed.
class CDialogCloser {
public:
    void Tick(DWORD dwProcessId) {
        m_dwProcessId = dwProcessId;
        ::EnumWindows(&CDialogCloser::Visit, reinterpret_cast<LPARAM>(this));
    }
    const std::vector<std::wstring>& Messages() const { return m_vMessages; }

private:
    static BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam) {
        auto* pThis = reinterpret_cast<CDialogCloser*>(lParam);
        DWORD dwProcessId = 0;
        ::GetWindowThreadProcessId(hWnd, &dwProcessId);
        if (dwProcessId == pThis->m_dwProcessId && ::IsWindowVisible(hWnd)) {
            pThis->Meet(hWnd);
        }
        return TRUE;
    }
    // Only posted messages: the program may be stopped at a debug event meanwhile.
    void Meet(HWND hWnd) {
        HWND hText = ::GetDlgItem(hWnd, kMessageText);
        if (hText != nullptr && hWnd != m_hAnswered) {
            m_vMessages.push_back(TextOf(hWnd) + L"|" + TextOf(hText));
            m_hAnswered = hWnd;
            ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDOK)));
        } else if (hText == nullptr && !m_vMessages.empty() && TextOf(hWnd) == m_strMain) {
            ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
        }
    }

    const std::wstring m_strMain = MainDialogCaption();
    DWORD m_dwProcessId = 0;
    HWND m_hAnswered = nullptr;
    std::vector<std::wstring> m_vMessages;
};

struct TraceCase {
    const char* name;
    const char* libraryFrom;   // folder under bin/ of the Dorvel.dll put beside, or none
    std::wstring expectedCode; // "error N, " and the system's text after it
    std::wstring expectedEnd;  // how the reason ends
};

void PrintTo(const TraceCase& c, std::ostream* pOut) {
    *pOut << c.name;
}

const TraceCase kTraceCases[] = {
    {"NoLibrary", nullptr, L"error 126, ", L""},
    // ERROR_BAD_EXE_FORMAT, whose text alone speaks of a bad file.
    {"X86Library", "x86", L"error 193, ",
     L" The library is built for x86, the program for x64.\r\n"},
};

class LoadFailureTraceTest : public testing::TestWithParam<TraceCase> {};

TEST_P(LoadFailureTraceTest, TheBoxIsTheSameAndTheTraceSaysWhy) {
    const TraceCase& c = GetParam();
    CTempDir dir;
    const fs::path folder = dir.Path();
    fs::copy_file(fs::path(BinDir()) / "Tavrin.exe", folder / "Tavrin.exe");
    if (c.libraryFrom != nullptr) {
        fs::copy_file(fs::path(BinDir()) / c.libraryFrom / "Dorvel.dll", folder / "Dorvel.dll");
    }
    CDialogCloser closer;
    const CDebuggedProgram::Result result =
        CDebuggedProgram::Run((folder / "Tavrin.exe").wstring(), folder.wstring(), 60s,
                              [&](DWORD dwProcessId) { closer.Tick(dwProcessId); });
    ASSERT_TRUE(result.bStarted);
    EXPECT_TRUE(result.bEnded) << "Tavrin.exe did not end when its dialog was closed";
    EXPECT_EQ(closer.Messages(), std::vector<std::wstring>{L"Tavrin|Failed to load dll!"});

    // One line: the path, the code and the system's text, and for another machine both.
    const std::wstring strStart =
        (folder / "Dorvel.dll").wstring() + L" cannot be loaded: " + c.expectedCode;
    const std::wstring& trace = result.strTrace;
    EXPECT_TRUE(trace.starts_with(strStart)) << "the trace: " << testing::PrintToString(trace);
    EXPECT_TRUE(trace.ends_with(c.expectedEnd.empty() ? L"\r\n" : c.expectedEnd))
        << "the trace: " << testing::PrintToString(trace);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), L'\n'), 1) << "one line";
    // The system's own words stand between the code and the end, with the file for "%1".
    EXPECT_GT(trace.size(), strStart.size() + c.expectedEnd.size() + 2);
    EXPECT_EQ(trace.find(L"%1"), std::wstring::npos) << testing::PrintToString(trace);
}

INSTANTIATE_TEST_SUITE_P(Libraries, LoadFailureTraceTest, testing::ValuesIn(kTraceCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
