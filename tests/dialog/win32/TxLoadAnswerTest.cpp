// Open File of a large file, and a cancelled Open File with a large text in the TX box,
// while a thread of the test asks the TX box for its length all along, as a tool that
// watches the window would: the window goes on answering while the text goes into the
// box, and a cancel leaves the box as it was. The longest wait for an answer is printed
// as a figure; nothing here depends on how long anything takes. And what the window does
// while the text goes in: a Write TX then sends the text the box had.
#include "tests/dialog/DialogCase.h"
#include "tests/dialog/DialogDriver.h"
#include "tests/support/TempDir.h"

#include "res/Resource.h"
#include "transfer/TxLines.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct OtherDialogSearch {
    HWND hDialog;
    bool bFound;
};

// Stops the walk at the first visible dialog of the thread other than the one searched from.
BOOL CALLBACK FindOtherDialog(HWND hWnd, LPARAM lParam) {
    auto* pSearch = reinterpret_cast<OtherDialogSearch*>(lParam);
    wchar_t name[16] = {};
    ::GetClassNameW(hWnd, name, 16);
    if (hWnd != pSearch->hDialog && ::IsWindowVisible(hWnd) != FALSE &&
        ::lstrcmpW(name, L"#32770") == 0) {
        pSearch->bFound = true;
    }
    return pSearch->bFound ? FALSE : TRUE;
}

// Asks a window for its text's length, one message after the other from a thread of its
// own, and keeps every answer with the time it came.
class CAnswerProbe {
public:
    struct Answer {
        Clock::time_point at;
        LRESULT nLength;
        // Whether another dialog of the window's thread, such as the file dialog, was shown.
        bool bOtherDialog;
    };

    explicit CAnswerProbe(HWND hWnd)
        : m_hWnd(hWnd), m_hDialog(::GetParent(hWnd)),
          m_nThread(::GetWindowThreadProcessId(hWnd, nullptr)), m_started(Clock::now()),
          m_thread([this] { Run(); }) {}
    ~CAnswerProbe() { Stop(); }
    CAnswerProbe(const CAnswerProbe&) = delete;
    CAnswerProbe& operator=(const CAnswerProbe&) = delete;

    // Ends the asking; the time until then counts as a wait too, so a window that stops
    // answering until the caller gets control back is not missed. On the window's thread:
    // the question under way is answered while the asking ends.
    void Stop() {
        if (!m_thread.joinable()) {
            return;
        }
        m_stopped = Clock::now();
        m_bStop = true;
        while (!m_bDone) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            ::Sleep(1);
        }
        m_thread.join();
    }

    std::vector<Answer> Answers() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_answers;
    }

    // The longest time between two answers, from the start to the stop; with
    // bAfterOtherDialogs, only from the last answer given while another dialog was shown,
    // such as the file dialog, which leaves out the time that dialog took to be made.
    double LongestWaitMs(bool bAfterOtherDialogs = false) {
        const std::vector<Answer> answers = Answers();
        auto from = answers.begin();
        if (bAfterOtherDialogs) {
            const auto lastInDialog =
                std::find_if(answers.rbegin(), answers.rend(),
                             [](const Answer& answer) { return answer.bOtherDialog; });
            from = lastInDialog.base() == answers.begin() ? answers.begin()
                                                          : std::prev(lastInDialog.base());
        }
        Clock::time_point last = from == answers.begin() ? m_started : from->at;
        Clock::duration longest{};
        for (auto it = from == answers.begin() ? from : std::next(from); it != answers.end();
             ++it) {
            longest = std::max(longest, it->at - last);
            last = it->at;
        }
        longest = std::max(longest, m_stopped - last);
        return std::chrono::duration<double, std::milli>(longest).count();
    }

    // From the start to the first answer of nLength, or to the stop if none came.
    double MsUntilLength(LRESULT nLength) {
        const std::vector<Answer> answers = Answers();
        const auto it = std::find_if(answers.begin(), answers.end(), [&](const Answer& answer) {
            return answer.nLength == nLength;
        });
        return std::chrono::duration<double, std::milli>(
                   (it != answers.end() ? it->at : m_stopped) - m_started)
            .count();
    }

private:
    void Run() {
        while (!m_bStop) {
            DWORD_PTR nLength = 0;
            if (::SendMessageTimeoutW(m_hWnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000,
                                      &nLength) == 0) {
                break;
            }
            const Clock::time_point at = Clock::now();
            const bool bOtherDialog = OtherDialogShown();
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_answers.push_back({at, static_cast<LRESULT>(nLength), bOtherDialog});
            }
            ::Sleep(2);
        }
        m_bDone = true;
    }

    bool OtherDialogShown() const {
        OtherDialogSearch search{m_hDialog, false};
        ::EnumThreadWindows(m_nThread, FindOtherDialog, reinterpret_cast<LPARAM>(&search));
        return search.bFound;
    }

    HWND m_hWnd;
    HWND m_hDialog;
    DWORD m_nThread;
    Clock::time_point m_started;
    Clock::time_point m_stopped;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDone{false};
    std::mutex m_mutex;
    std::vector<Answer> m_answers;
    std::thread m_thread;
};

// A file of hexadecimal tokens in lines of varying length, about nBytes long, and the TX
// text that it loads as.
struct TxFile {
    std::string bytes;
    std::u16string text;
};

TxFile MakeTxFile(std::size_t nBytes) {
    static const char kDigits[] = "0123456789abcdef";
    TxFile file;
    std::vector<std::u16string> lines;
    std::u16string line;
    for (unsigned i = 0; file.bytes.size() < nBytes; ++i) {
        const char token[] = {kDigits[(i >> 4) & 15], kDigits[i & 15]};
        file.bytes.append(token, 2);
        line.append(token, token + 2);
        if (i % 23 == 22) {
            file.bytes += "\r\n";
            lines.push_back(line);
            line.clear();
        } else {
            file.bytes += i % 5 == 4 ? '\t' : ' ';
            line += u' ';
        }
    }
    lines.push_back(line);
    file.text = FormatTxLines(lines);
    return file;
}

HWND TxBox() {
    return ::GetDlgItem(::GetActiveWindow(), IDC_EDIT_TX);
}

class TxLoadAnswerTest : public testing::TestWithParam<std::size_t> {
protected:
    CTempDir m_dir;
    CDialogDriver m_driver;
};

TEST_P(TxLoadAnswerTest, TheWindowAnswersWhileTheTextGoesInAndACancelLeavesItAsItWas) {
    const std::size_t nMegabytes = GetParam();
    const TxFile file = MakeTxFile(nMegabytes << 20);
    const std::string path = m_dir.Path() + "/large.txt";
    std::ofstream(path, std::ios::binary) << file.bytes;
    m_driver.RunModal([&] {
        HWND hBox = TxBox();
        ASSERT_NE(hBox, nullptr);

        CAnswerProbe loading(hBox);
        m_driver.AnswerNextFileDialog(path);
        m_driver.Click(IDC_BTN_OPENFILE);
        ASSERT_TRUE(m_driver.PumpUntil([&] { return m_driver.IsEnabled(IDC_BTN_OPENFILE); },
                                       std::chrono::seconds(60)));
        loading.Stop();
        EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), file.text);
        // Answers came while the box held part of the text: the window was not held until
        // the whole text was in.
        const std::vector<CAnswerProbe::Answer> answers = loading.Answers();
        EXPECT_TRUE(std::any_of(answers.begin(), answers.end(), [&](const auto& answer) {
            return answer.nLength > 0 && answer.nLength < static_cast<LRESULT>(file.text.size());
        }));
        std::printf("Open File of %zu MB (%zu characters of TX text): longest wait for an "
                    "answer %.1f ms, %.1f ms after the file dialog; the whole text in %.0f ms\n",
                    nMegabytes, file.text.size(), loading.LongestWaitMs(),
                    loading.LongestWaitMs(true),
                    loading.MsUntilLength(static_cast<LRESULT>(file.text.size())));

        // A selection of the user's, which putting the text back would undo.
        ::SendMessageW(hBox, EM_SETSEL, 3, 8);
        CAnswerProbe cancelling(hBox);
        m_driver.AnswerNextFileDialog("");
        m_driver.Click(IDC_BTN_OPENFILE);
        EXPECT_TRUE(m_driver.FileDialogAnswered());
        cancelling.Stop();
        DWORD nStart = 0;
        DWORD nEnd = 0;
        ::SendMessageW(hBox, EM_GETSEL, reinterpret_cast<WPARAM>(&nStart),
                       reinterpret_cast<LPARAM>(&nEnd));
        EXPECT_EQ(nStart, 3u);
        EXPECT_EQ(nEnd, 8u);
        EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), file.text);
        std::printf("Cancelled Open File over %zu MB of TX text: longest wait for an answer "
                    "%.1f ms, %.1f ms after the file dialog\n",
                    nMegabytes, cancelling.LongestWaitMs(), cancelling.LongestWaitMs(true));
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Megabytes, TxLoadAnswerTest, testing::Values(1, 5),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param) + "MB";
                         });

using TxLoadWriteCase = CDialogCase;

// Write TX pressed while the text goes into the TX box a piece at a time sends the text
// that the box had when the load began, not the part in so far; the load then ends with
// the whole text in the box.
TEST_F(TxLoadWriteCase, AWriteTxWhileTheTextGoesInSendsTheTextTheBoxHad) {
    const TxFile file = MakeTxFile(std::size_t{1} << 20);
    const std::string path = m_dir.Path() + "/large.txt";
    std::ofstream(path, std::ios::binary) << file.bytes;
    CChildProcess& bridge = AttachBridge();
    m_driver.RunModal([&] {
        CUartEnd farEnd(FarEnd(0));
        ASSERT_TRUE(farEnd.Valid());
        ASSERT_NO_FATAL_FAILURE(Start(bridge));
        m_driver.SetText(IDC_EDIT_TX, u"01 02 03");
        bool bWritten = false;
        bool bLoaded = false;
        std::function<void()> fnWriteWhileFilling = [&] {
            const std::size_t nIn = m_driver.Text(IDC_EDIT_TX).size();
            if (nIn > 8 && nIn < file.text.size()) {
                m_driver.Click(IDC_BTN_WRITETX);
                bWritten = true;
            } else if (!bLoaded) {
                m_driver.After(std::chrono::milliseconds(1), fnWriteWhileFilling);
            }
        };
        m_driver.After(std::chrono::milliseconds(1), fnWriteWhileFilling);
        m_driver.AnswerNextFileDialog(path);
        m_driver.Click(IDC_BTN_OPENFILE);
        ASSERT_TRUE(m_driver.PumpUntil([&] { return m_driver.IsEnabled(IDC_BTN_OPENFILE); }));
        bLoaded = true;
        ASSERT_TRUE(bWritten);
        EXPECT_TRUE(m_driver.PumpUntil([&] { return farEnd.Received().size() >= 3; }));
        m_driver.Pump(std::chrono::milliseconds(50)); // nothing more arrives
        EXPECT_EQ(farEnd.Received(), (std::vector<std::uint8_t>{0x01, 0x02, 0x03}));
        EXPECT_EQ(m_driver.Text(IDC_EDIT_TX), file.text);
    });
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

} // namespace
