#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

class CTavrinDlg;

// Watches one Open File of a dialog from the moment its load starts (the Open File button
// goes grey) to the first moment after it ends: the longest gap between two runs of a
// 10 ms timer on the UI thread, how long the whole took, and whether the TX text and box
// held the text they held before at every run during the load.
class CLoadWatch : public QObject {
public:
    // onStart runs once, as the load starts.
    CLoadWatch(CTavrinDlg& dlg, std::function<void()> onStart = {});
    // Call when the handler has returned: counts the time since the last run as a gap too.
    void Finish();

    bool Started() const { return m_started; }
    double LongestGapMs() const { return static_cast<double>(m_longestNs) / 1e6; }
    // From the start to Finish.
    double LoadMs() const { return static_cast<double>(m_loadNs) / 1e6; }
    bool KeptTheOldText() const { return m_keptOldText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tick();

    CTavrinDlg& m_dlg;
    std::function<void()> m_onStart;
    std::u16string m_oldText;
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sinceStart;
    qint64 m_longestNs = 0;
    qint64 m_loadNs = 0;
    bool m_started = false;
    bool m_ended = false;
    bool m_keptOldText = true;
};
