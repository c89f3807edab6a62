/*
 * Creates a HID device through /dev/uhid and answers the kernel in the firmware's place. The
 * constructor writes UHID_CREATE2, starts the thread that runs Run(), and only then waits for the
 * hidraw node. Kernel events are read either by that thread or by CountOpens(), both under
 * m_serveMutex, which thereby guards the open counts and the feature bytes. Destroy() ends the
 * thread before it removes the device, and serves the failed constructor, Unplug() and the
 * destructor alike.
 */
#include "tests/kernel/UhidBridge.h"

#include "tests/kernel/SysfsFiles.h"

#include "bridge/UartConfigReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const std::string kUhidPath = "/dev/uhid";

// The event is several kilobytes large, so it lives on the heap. Zeroing it matters to the
// callers: a reply whose err is left alone reports success.
std::unique_ptr<uhid_event> NewEvent(std::uint32_t nType) {
    auto pEvent = std::make_unique<uhid_event>();
    std::memset(pEvent.get(), 0, sizeof(uhid_event));
    pEvent->type = nType;
    return pEvent;
}

template <std::size_t N> void CopyText(std::uint8_t (&aField)[N], const std::string& strText) {
    // One byte is kept for the terminator, so a longer text is cut: a field of 64 bytes takes 63
    // characters.
    const std::size_t nLength = std::min(strText.size(), N - 1);
    std::memcpy(aField, strText.data(), nLength);
    aField[nLength] = 0;
}

// hidraw puts the report identifier in front of what it passes on, 0 for a device without
// identifiers; a USB device never sees that byte, so neither does this one's record.
std::span<const std::uint8_t> WithoutReportId(const std::uint8_t* pData, std::size_t nSize,
                                              std::uint8_t nReportId) {
    std::span<const std::uint8_t> data(pData, nSize);
    // For an output report of 33 bytes that starts with 0, the 32 bytes after it remain. The check
    // for empty data must come before data[0] is read.
    if (nReportId == 0 && !data.empty() && data[0] == 0) {
        data = data.subspan(1);
    }
    return data;
}

} // namespace

// O_NONBLOCK on the uhid descriptor is what lets ServeQueuedEvents() stop at an empty queue; a
// blocking read would sleep with m_serveMutex held.
CUhidBridge::CUhidBridge(const std::string& strSerial)
    : CKernelBridge(strSerial),
      m_fdUhid(::open(kUhidPath.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK)),
      m_fdStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!m_fdUhid.IsValid()) {
        throw std::runtime_error(SystemFailure("cannot open", kUhidPath));
    }
    // The bridge starts at its power-on UART settings, 9600 8N1.
    const UartConfigReport powerOn = BuildUartConfigReport(0, 0, 0);
    // Byte 0 is left out, since m_aFeature holds the report without its identifier; the GET_REPORT
    // answer puts that byte back in front.
    std::copy(powerOn.begin() + 1, powerOn.end(), m_aFeature.begin());

    const std::unique_ptr<uhid_event> pCreate = NewEvent(UHID_CREATE2);
    uhid_create2_req& create = pCreate->u.create2;
    CopyText(create.name, "Tavrin kernel test bridge");
    CopyText(create.phys, "tavrin-kernel-test/" + strSerial);
    CopyText(create.uniq, strSerial);
    create.rd_size = static_cast<std::uint16_t>(kReportDescriptor.size());
    std::ranges::copy(kReportDescriptor, create.rd_data);
    create.bus = BUS_USB;
    create.vendor = TAVRIN_BRIDGE_VENDOR_ID;
    create.product = TAVRIN_BRIDGE_PRODUCT_ID;
    create.version = 0x0100;
    if (!WriteEvent(*pCreate)) {
        throw std::runtime_error(SystemFailure("cannot create a device through", kUhidPath));
    }
    // Started before FindNode(), so that requests the kernel makes while the node is awaited get
    // their answers.
    m_thread = std::thread([this] { Run(); });
    try {
        FindNode();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, and destroying a
        // std::thread that is still joinable ends the process, so the thread is stopped here.
        Destroy();
        throw;
    }
}

// The thread uses this class's members and the base's record lists, so it has to be joined before
// either is destroyed.
CUhidBridge::~CUhidBridge() {
    Destroy();
}

void CUhidBridge::Destroy() {
    // Both conditions make a second call do nothing, as when the destructor follows Unplug(). The
    // join comes first, so the thread is no longer reading events when the device goes.
    if (m_thread.joinable()) {
        const std::uint64_t nOne = 1;
        [[maybe_unused]] const ssize_t nWritten = ::write(m_fdStop.Get(), &nOne, sizeof(nOne));
        m_thread.join();
    }
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        WriteEvent(*NewEvent(UHID_DESTROY));
    }
}

void CUhidBridge::Unplug() {
    Destroy();
    // UHID_DESTROY removes the device before the write returns; this only confirms it.
    if (!WaitUntilNodeGone()) {
        throw std::runtime_error("the hidraw node of " + Serial() + " outlived its unplug");
    }
}

CUhidBridge::OpenCounts CUhidBridge::CountOpens() {
    const std::lock_guard lock(m_serveMutex);
    // Events the thread has not got to yet are handled here, so the counts do not depend on when
    // it last ran.
    ServeQueuedEvents();
    return m_counts;
}

bool CUhidBridge::SendInputReport(std::span<const std::uint8_t> report) {
    const std::unique_ptr<uhid_event> pInput = NewEvent(UHID_INPUT2);
    pInput->u.input2.size = static_cast<std::uint16_t>(report.size());
    std::ranges::copy(report, pInput->u.input2.data);
    return WriteEvent(*pInput);
}

bool CUhidBridge::WriteEvent(const uhid_event& event) {
    // Each write is one whole event; the kernel takes writes from several threads.
    return ::write(m_fdUhid.Get(), &event, sizeof(event)) == static_cast<ssize_t>(sizeof(event));
}

void CUhidBridge::Run() {
    for (;;) {
        pollfd aPoll[2] = {{m_fdStop.Get(), POLLIN, 0}, {m_fdUhid.Get(), POLLIN, 0}};
        // A signal only restarts the loop: aPoll is built anew each time, so its revents are still
        // 0 after an interrupted poll().
        if (::poll(aPoll, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        // The stop is looked at before the device, so events still queued at that moment are left
        // unread by this thread. Nothing reads the eventfd, so it stays signalled.
        if (aPoll[0].revents != 0) {
            return;
        }
        if (aPoll[1].revents != 0) {
            const std::lock_guard lock(m_serveMutex);
            ServeQueuedEvents();
        }
    }
}

void CUhidBridge::ServeQueuedEvents() {
    // One buffer serves the whole loop, so HandleEvent() must copy whatever it keeps.
    const std::unique_ptr<uhid_event> pEvent = NewEvent(0);
    while (::read(m_fdUhid.Get(), pEvent.get(), sizeof(uhid_event)) > 0) {
        HandleEvent(*pEvent);
    }
}

void CUhidBridge::HandleEvent(const uhid_event& event) {
    switch (event.type) {
    case UHID_OPEN:
        ++m_counts.nOpens;
        break;
    case UHID_CLOSE:
        ++m_counts.nCloses;
        break;
    case UHID_OUTPUT: {
        const uhid_output_req& output = event.u.output;
        if (output.rtype == UHID_OUTPUT_REPORT) {
            RecordOutputReport(WithoutReportId(output.data, output.size, 0));
        }
        break;
    }
    case UHID_SET_REPORT: {
        const uhid_set_report_req& request = event.u.set_report;
        const std::unique_ptr<uhid_event> pReply = NewEvent(UHID_SET_REPORT_REPLY);
        // The kernel matches a reply to its waiting request by this id.
        pReply->u.set_report_reply.id = request.id;
        const std::span<const std::uint8_t> data =
            WithoutReportId(request.data, request.size, request.rnum);
        if (request.rtype == UHID_FEATURE_REPORT && request.rnum == 0) {
            RecordFeatureReport(data);
            // Data of another length is allowed for: 3 bytes would replace the first 3 of the 8
            // and leave the other 5, and anything beyond 8 is not kept here, though the record has
            // it.
            std::ranges::copy(data.first(std::min(data.size(), m_aFeature.size())),
                              m_aFeature.begin());
        } else {
            // A nonzero err makes the caller's request fail; such a request is neither recorded
            // nor stored.
            pReply->u.set_report_reply.err = EIO;
        }
        WriteEvent(*pReply);
        break;
    }
    case UHID_GET_REPORT: {
        const uhid_get_report_req& request = event.u.get_report;
        const std::unique_ptr<uhid_event> pReply = NewEvent(UHID_GET_REPORT_REPLY);
        uhid_get_report_reply_req& reply = pReply->u.get_report_reply;
        reply.id = request.id;
        if (request.rtype == UHID_FEATURE_REPORT && request.rnum == 0) {
            // As usbhid gives it: the report identifier, then the device's bytes.
            reply.size = static_cast<std::uint16_t>(1 + m_aFeature.size());
            std::ranges::copy(m_aFeature, reply.data + 1);
        } else {
            reply.err = EIO;
        }
        WriteEvent(*pReply);
        break;
    }
    default:
        break;
    }
}
