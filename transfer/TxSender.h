#pragma once

#include "platform/DataReport.h"
#include "platform/ReportWriter.h"
#include "transfer/OutputReports.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Sends TX texts: converts a text into output reports on a thread of its own, then writes
// them to a transmit handle one at a time, each finished before the next starts, so that
// the bytes reach the wire in token order. Its owner waits on its own thread meanwhile and
// may do other work there, such as cancelling. One text at a time.
class CTxSender {
public:
    enum class Result {
        Sent,    // every report was written
        Stopped, // the owner said not to go on, or cancelled
        Failed,  // a write failed; the rest was not sent
        Gone,    // the bridge was unplugged; the rest was not sent
    };

    // How the sender waits on its owner's thread.
    struct Waiting {
        // Any thread: makes a pending fnWait return at once.
        std::function<void()> fnWake;
        // Owner's thread: waits until woken or a short while has passed; the owner may
        // cancel from inside it.
        std::function<void()> fnWait;
    };

    // What the owner hears of a Send, on its own thread.
    struct SendHooks {
        // Before each report: false ends the text there (a Stop, a restart, the end).
        std::function<bool()> fnGoOn;
        // Once a report's write has started.
        std::function<void(const DataReport&)> fnStarted;
        // How far the text has got, in percent, whenever that changes once the text has
        // taken half a second.
        std::function<void(std::size_t nPercent)> fnProgress;
    };

    explicit CTxSender(Waiting waiting) : m_waiting(std::move(waiting)) {}
    CTxSender(const CTxSender&) = delete;
    CTxSender& operator=(const CTxSender&) = delete;

    // A Convert or Send is under way.
    bool IsBusy() const { return m_bBusy; }

    // The text's output reports, or the token that refused it; empty when the conversion
    // could not get its memory, or a thread to run on. Waits with fnWait meanwhile.
    std::optional<OutputReports> Convert(const std::u16string& text);

    Result Send(HANDLE hTxDevice, const std::vector<DataReport>& reports, const SendHooks& hooks);

    // Sends the reports as a stream: one hand-over to the writer for all of them, not one a
    // report, so that a steady stream costs few wake-ups. Nothing is heard per report; a
    // Cancel ends it between two reports or in a wait.
    Result SendAll(HANDLE hTxDevice, const std::vector<DataReport>& reports);

    // Owner's thread, also from inside fnWait: ends the write under way at once, and the
    // Send with it, so that the handle can be closed.
    void Cancel();

private:
    // The writer's wait for one report.
    CReportWriter::Status WaitForWrite(CReportWriter& writer);

    const Waiting m_waiting;
    bool m_bBusy = false;
    CReportWriter* m_pWriter = nullptr; // the Send's, while one is under way
    // SendAll's, kept from one stream to the next so that its thread is made once; made
    // again after a Cancel, which ends every later write of a writer.
    std::unique_ptr<CReportWriter> m_pStreamWriter;
};
