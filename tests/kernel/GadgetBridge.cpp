/*
 * Builds a USB gadget in configfs, binds it to a free controller and plays the device behind it,
 * so that the host sees a USB bridge come and go. The constructor's steps depend on each other in
 * their order: folders, bind, device file, reader thread, hidraw node. From then on Run records
 * what the host sends, while SendInputReport writes from its caller's thread to the same
 * descriptor. Detach ends the live part; the folders stay until m_undo removes them.
 */
#include "tests/kernel/GadgetBridge.h"

#include "tests/kernel/ReportDescriptor.h"
#include "tests/kernel/SysfsFiles.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kGadgetRoot = "/sys/kernel/config/usb_gadget";
const std::string kControllerDir = "/sys/class/udc";
// US English, the language of the device's strings.
const std::string kLanguage = "0x409";

// The host takes an input report at its next poll of the IN endpoint, a millisecond or
// so; this much means it does not poll.
constexpr int kSendTimeoutMs = 5000;

// The mask keeps the number to four digits, so the text's 6 characters and its ending zero fit
// into the 8 of szText.
std::string Hex16(unsigned nValue) {
    std::array<char, 8> szText{};
    std::snprintf(szText.data(), szText.size(), "0x%04x", nValue & 0xFFFF);
    return szText.data();
}

// configfs drops a folder's attribute files along with it, so rmdir works without emptying the
// folder first. A failure is ignored.
void RemoveDirectory(const std::string& strPath) {
    ::rmdir(strPath.c_str());
}

// The device file whose numbers the attribute (MAJOR:MINOR) gives.
std::optional<std::string> FindDeviceFile(const std::string& strDevAttribute) {
    const std::optional<std::string> strDev = ReadSmallFile(strDevAttribute);
    unsigned nMajor = 0;
    unsigned nMinor = 0;
    if (!strDev || std::sscanf(strDev->c_str(), "%u:%u", &nMajor, &nMinor) != 2) {
        return std::nullopt;
    }
    for (const std::string& strName : ListDirectory("/dev")) {
        const std::string strPath = "/dev/" + strName;
        struct stat st {};
        if (strName.starts_with("hidg") && ::stat(strPath.c_str(), &st) == 0 &&
            S_ISCHR(st.st_mode) && st.st_rdev == ::makedev(nMajor, nMinor)) {
            return strPath;
        }
    }
    return std::nullopt;
}

} // namespace

CGadgetBridge::CGadgetBridge(const std::string& strSerial, EGadgetOutput eOutput)
    : CKernelBridge(strSerial), m_eOutput(eOutput), m_strGadget(kGadgetRoot + "/" + strSerial),
      m_strFunction(m_strGadget + "/functions/hid.bridge"),
      m_fdStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The destructor does not run for an object whose constructor throws, so the thread has to be
    // joined here: destroying a joinable std::thread ends the process.
    try {
        Build();
        BindToFreeController();
        OpenDeviceSide();
        m_thread = std::thread([this] { Run(); });
        FindNode();
    } catch (...) {
        Detach();
        throw;
    }
}

CGadgetBridge::~CGadgetBridge() {
    Detach();
}

void CGadgetBridge::Build() {
    const auto makeDir = [this](const std::string& strPath) {
        MakeDirectory(strPath);
        // Pushed only after the folder is made, and with its own copy of the path, because the
        // step runs long after Build has returned.
        m_undo.Push([strPath] { RemoveDirectory(strPath); });
    };
    makeDir(m_strGadget);
    WriteTextFile(m_strGadget + "/idVendor", Hex16(TAVRIN_BRIDGE_VENDOR_ID));
    WriteTextFile(m_strGadget + "/idProduct", Hex16(TAVRIN_BRIDGE_PRODUCT_ID));
    const std::string strStrings = m_strGadget + "/strings/" + kLanguage;
    makeDir(strStrings);
    WriteTextFile(strStrings + "/serialnumber", Serial());
    WriteTextFile(strStrings + "/manufacturer", "Tavrin");
    WriteTextFile(strStrings + "/product", "Kernel test bridge");
    const std::string strConfig = m_strGadget + "/configs/c.1";
    makeDir(strConfig);

    makeDir(m_strFunction);
    // The function's attributes have to be written before the link below: the kernel refuses to
    // change them once a configuration uses the function.
    WriteTextFile(m_strFunction + "/protocol", "0");
    WriteTextFile(m_strFunction + "/subclass", "0");
    WriteTextFile(m_strFunction + "/report_length", std::to_string(kInputReportBytes));
    WriteBinaryFile(m_strFunction + "/report_desc", kReportDescriptor);
    WriteTextFile(m_strFunction + "/no_out_endpoint",
                  m_eOutput == EGadgetOutput::ControlTransfer ? "1" : "0");
    const std::string strLink = strConfig + "/hid.bridge";
    if (::symlink(m_strFunction.c_str(), strLink.c_str()) != 0) {
        throw std::runtime_error(SystemFailure("cannot link", strLink));
    }
    // Last in, so first undone: the function's folder cannot be removed while the configuration
    // links to it.
    m_undo.Push([strLink] { ::unlink(strLink.c_str()); });
}

void CGadgetBridge::BindToFreeController() {
    // A controller that another bridge holds refuses the bind.
    for (const std::string& strController : ListDirectory(kControllerDir)) {
        try {
            WriteTextFile(m_strGadget + "/UDC", strController);
            m_bBound = true;
            return;
        } catch (const std::runtime_error&) {
        }
    }
    throw std::runtime_error("no free USB device controller in " + kControllerDir +
                             " for the bridge " + Serial());
}

void CGadgetBridge::OpenDeviceSide() {
    const Clock::time_point deadline = Clock::now() + kAttachTimeout;
    std::optional<std::string> strPath;
    while (!(strPath = FindDeviceFile(m_strFunction + "/dev"))) {
        // Checked after a search, so the folder is searched at least once before giving up.
        if (Clock::now() >= deadline) {
            throw std::runtime_error("no device file for the HID function " + m_strFunction);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Non-blocking, so that a read in Run with nothing to take returns at once, and
    // SendInputReport can bound its wait with poll.
    m_fdDevice.Reset(::open(strPath->c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!m_fdDevice.IsValid()) {
        throw std::runtime_error(SystemFailure("cannot open", *strPath));
    }
}

void CGadgetBridge::Detach() {
    if (m_thread.joinable()) {
        const std::uint64_t nOne = 1;
        // Run does not read the event, so it stays signalled and the stop cannot be missed. The
        // join comes before the Reset below because the thread still uses the device's descriptor.
        [[maybe_unused]] const ssize_t nWritten = ::write(m_fdStop.Get(), &nOne, sizeof(nOne));
        m_thread.join();
    }
    m_fdDevice.Reset();
    if (m_bBound) {
        m_bBound = false;
        try {
            // An empty name unbinds the gadget; the newline gives the write a byte to carry.
            WriteTextFile(m_strGadget + "/UDC", "\n");
        } catch (const std::runtime_error&) {
            // Removing the folders below unbinds it as well.
        }
    }
}

void CGadgetBridge::Unplug() {
    Detach();
    // The host notices the disconnect in its hub thread, a moment after the unbind.
    if (!WaitUntilNodeGone()) {
        throw std::runtime_error("the hidraw node of " + Serial() + " outlived its unplug");
    }
}

bool CGadgetBridge::SendInputReport(std::span<const std::uint8_t> report) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    for (;;) {
        const ssize_t nWritten = ::write(m_fdDevice.Get(), report.data(), report.size());
        if (nWritten >= 0) {
            return nWritten == static_cast<ssize_t>(report.size());
        }
        if (errno != EAGAIN && errno != EINTR) {
            return false;
        }
        // One report at a time waits for the host's poll of the IN endpoint.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd pfd{m_fdDevice.Get(), POLLOUT, 0};
        // The time left is tested first because a negative timeout would make poll wait without
        // end. The deadline is set before the loop, so interrupted waits do not extend it.
        if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) == 0) {
            return false;
        }
    }
}

void CGadgetBridge::Run() {
    std::array<std::uint8_t, 64> buffer{};
    for (;;) {
        pollfd aPoll[2] = {{m_fdStop.Get(), POLLIN, 0}, {m_fdDevice.Get(), POLLIN, 0}};
        // An interrupted poll goes on: revents still holds the zeros set above, and if the read
        // then finds nothing, the loop polls again.
        if (::poll(aPoll, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (aPoll[0].revents != 0) {
            return;
        }
        const ssize_t nRead = ::read(m_fdDevice.Get(), buffer.data(), buffer.size());
        if (nRead == 0 || (nRead < 0 && errno != EAGAIN && errno != EINTR)) {
            return;
        }
        if (nRead < 0) {
            continue;
        }
        const std::span<const std::uint8_t> data(buffer.data(), static_cast<std::size_t>(nRead));
        // Without an OUT endpoint both kinds come the same way; the descriptor's sizes
        // tell them apart.
        if (m_eOutput == EGadgetOutput::ControlTransfer && data.size() == kFeatureReportBytes) {
            RecordFeatureReport(data);
        } else {
            RecordOutputReport(data);
        }
    }
}
