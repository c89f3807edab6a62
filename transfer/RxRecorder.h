#pragma once

#include "platform/AppendFile.h"
#include "platform/DataReport.h"
#include "platform/Thread.h"
#include "transfer/RecordLine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// A recording of what a bridge sends into a file, as the reader reads it: the reader hands
// each wake-up's reports over with the time it read them, and a thread of the recording's
// own writes them. The file is written at least every kWriteInterval, so a program that is
// killed leaves in it everything read more than a second before. A recording outlives
// connections: the reader of each new one hands its reports to the same recording.
class CRxRecorder {
public:
    // The recording thread's name, as top -H and perf show it.
    static constexpr const char* kThreadName = "tavrin-record";
    // How long what was read waits at most before it is written: well within the second
    // that a killed program may lose, and few enough writes that a recording at 115200
    // costs next to nothing.
    static constexpr std::chrono::milliseconds kWriteInterval{250};

    enum class Format {
        HexText, // a line for each report, with its time (AppendRecordLine)
        Raw,     // the payload bytes alone, as the UART received them
    };

    // Start's result when no thread can be made for the recording.
    static constexpr int kNoThread = -1;

    CRxRecorder() = default;
    ~CRxRecorder() { Stop(); }
    CRxRecorder(const CRxRecorder&) = delete;
    CRxRecorder& operator=(const CRxRecorder&) = delete;

    // Owner's thread. Makes the file at path empty and records into it from now on; the
    // recording's failure to write is told by fnFailed, on the recording's thread, with
    // the system's error code, after which nothing more is recorded. Returns 0, the
    // system's error when the file cannot be made, or kNoThread.
    int Start(std::u16string_view path, Format format, std::function<void(int)> fnFailed);
    // Owner's thread. Writes what was handed over and closes the file.
    void Stop();
    // Owner's thread: a recording was started and not yet stopped; one that failed counts
    // until its owner, told by fnFailed, stops it.
    bool IsStarted() const { return m_pThread != nullptr; }

    // Reader thread. Hands a wake-up's reports over, as read just now; nothing while no
    // recording runs.
    void Record(std::span<const DataReport> reports);

    // Runs on the recording's thread.
    static UINT RecordThreadProc(LPVOID pParam);

private:
    using WallClock = std::chrono::system_clock;
    using SteadyClock = std::chrono::steady_clock;

    // When the reader read the reports of one hand-over, those before nEnd.
    struct Stamp {
        WallClock::time_point wall;
        SteadyClock::time_point steady;
        std::size_t nEnd;
    };
    // Reports as the reader handed them over, with when it read them; the two threads swap
    // one for another, so that a running recording reuses their storage.
    struct Pending {
        std::vector<DataReport> reports;
        std::vector<Stamp> stamps;
    };

    // Recording thread: the reports' text, or their bytes, appended to out.
    void AppendText(const Pending& taken, std::string& out);
    // Recording thread: the local time of a moment, the calendar looked up once a second.
    RecordTime TimeOf(WallClock::time_point wall);

    // Set while a recording takes reports; read by the reader before every hand-over.
    std::atomic<bool> m_bRecording{false};
    std::mutex m_mutex;
    std::condition_variable m_handedOver;
    // Guarded by m_mutex: what waits to be written, and whether the owner stops.
    Pending m_pending;
    bool m_bStopping = false;

    // The recording thread's own, set by Start before it runs.
    std::unique_ptr<CAppendFile> m_pFile;
    Format m_format = Format::HexText;
    std::function<void(int)> m_fnFailed;
    SteadyClock::time_point m_lastReport;
    std::time_t m_cachedSecond = -1;
    std::tm m_cachedLocal{};

    // Last, so that the thread is joined before the rest goes.
    std::unique_ptr<CWinThread> m_pThread;
};
