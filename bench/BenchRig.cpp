#include "bench/BenchRig.h"

#include "app/TavrinDlg.h"
#include "bench/BenchDlg.h"
#include "bench/Stopwatch.h"
#include "res/Resource.h"

#include <QComboBox>
#include <QPushButton>

#include <cstdio>
#include <limits>

void CBenchRig::DetachLast() {
    if (m_count > 0) {
        m_bridges.Detach(m_count - 1);
    }
}

std::string CBenchRig::AttachPty(bool paced) {
    DetachLast();
    const std::string link = m_links.Path() + "/uart" + std::to_string(m_count);
    std::vector<std::string> args{"--pty", "--link", link};
    // Paced, the bridge sends what a real one at the baud rate would, one report a
    // millisecond at the most. Unpaced, it floods: the RX benches measure what the dialog
    // takes, not what a real bridge could send.
    args.emplace_back(paced ? "--pace" : "--flood");
    m_bridges.Attach(args);
    ++m_count;
    return link;
}

void CBenchRig::AttachLoopback() {
    DetachLast();
    // A loopback sends its reports back no faster than it makes input reports: limited to
    // one a millisecond, it would hold Write TX to that rate.
    m_bridges.Attach({"--loopback", "--flood"});
    ++m_count;
}

void CBenchRig::AttachLoopbackAtBridgeRate() {
    DetachLast();
    m_bridges.Attach({"--loopback"});
    ++m_count;
}

bool CBenchRig::RunConnected(int baudIndex, const std::function<void(CBenchDlg&)>& steps) {
    bool started = false;
    const std::size_t configLines = Bridge().Lines().size();
    CBenchDlg dlg;
    RunDialog(dlg, [&] {
        Combo(dlg, IDC_COMBO_BAUD)->setCurrentIndex(baudIndex);
        Button(dlg, IDC_BTN_START)->click();
        const std::string baud = Combo(dlg, IDC_COMBO_BAUD)->currentText().toStdString();
        if (!dlg.IsRunning() || Bridge().WaitForLine("config " + baud, configLines).empty()) {
            std::fprintf(stderr, "tavrin_bench: the connection to the bridge did not start\n");
            return;
        }
        started = true;
        steps(dlg);
        if (dlg.IsRunning()) {
            Button(dlg, IDC_BTN_START)->click();
        }
    });
    return started;
}

double CBenchRig::TimeStop(CTavrinDlg& dlg) {
    const CStopwatch watch;
    Button(dlg, IDC_BTN_START)->click();
    const double ms = watch.Milliseconds();
    return dlg.IsRunning() ? std::numeric_limits<double>::quiet_NaN() : ms;
}
