#pragma once

#include "platform/DataReport.h"
#include "platform/ReportWriter.h"
#include "transfer/OutputReports.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Sends TX texts: converts a text into output reports on a thread of its own, then has a
// writer thread write them to a transmit handle one at a time, each finished before the
// next starts, so that the bytes reach the wire in token order. The writer goes through the
// whole text by itself: the owner's thread only watches and may cancel, so the text goes
// on at the wire's pace while that thread is held elsewhere, in a modal box's loop for
// instance. Its owner waits on its own thread meanwhile and may do other work there. One
// text at a time.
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

    // What the owner hears of a Send.
    struct SendHooks {
        // Owner's thread, before the text and at each look while it goes: false ends it
        // between two reports, or in a write that waits (a Stop, a restart, the end).
        std::function<bool()> fnGoOn;
        // Writer's thread: as each report's write starts, in order.
        std::function<void(const DataReport&)> fnStarted;
        // Owner's thread: how far the text has got, in percent, whenever a look finds that
        // it has changed, once the text has taken half a second.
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

    // Sends a text's reports: one hand-over to a writer of the Send's own for all of them,
    // which then writes them without waiting for this thread; the owner hears of them
    // through hooks, and waits with fnWait until they have gone.
    Result Send(HANDLE hTxDevice, const std::vector<DataReport>& reports, const SendHooks& hooks);

    // Sends the reports as a stream, as Send does, on a writer kept from one stream to the
    // next, so that a steady stream costs few wake-ups and no thread a stream. Nothing is
    // heard per report; a Cancel ends it between two reports or in a wait.
    Result SendAll(HANDLE hTxDevice, const std::vector<DataReport>& reports);

    // Owner's thread, also from inside fnWait: ends the write under way at once, and the
    // Send with it, so that the handle can be closed.
    void Cancel();

    // Owner's thread, also from inside fnWait: the payload bytes of every report written
    // whole since the sender was made, those of the Send under way included.
    std::uint64_t PayloadBytesWritten() const;

private:
    // Has the writer write the reports and waits for their end; with hooks, tells the owner
    // and asks it whether to go on at each look.
    Result Stream(CReportWriter& writer, HANDLE hTxDevice, const std::vector<DataReport>& reports,
                  const SendHooks* pHooks);

    const Waiting m_waiting;
    bool m_bBusy = false;
    CReportWriter* m_pWriter = nullptr;    // the Send's, while one is under way
    std::span<const DataReport> m_sending; // its reports
    // The payload bytes of the reports written by the streams that have ended.
    std::uint64_t m_nPayloadWritten = 0;
    // SendAll's, kept from one stream to the next so that its thread is made once; made
    // again after a Cancel, which ends every later write of a writer.
    std::unique_ptr<CReportWriter> m_pStreamWriter;
};
