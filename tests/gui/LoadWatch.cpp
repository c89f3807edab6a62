/*
 * Times a file load by the enabled state of the Open File button. The event filter starts the
 * clocks and timer, Tick measures gaps and compares texts, and Finish closes the last gap.
 * Construct it before the click, since the constructor saves the text to compare with.
 */
#include "tests/gui/LoadWatch.h"

#include "app/TavrinDlg.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <string>

CLoadWatch::CLoadWatch(CTavrinDlg& dlg, std::function<void()> onStart)
    : m_dlg(dlg), m_onStart(std::move(onStart)), m_oldText(dlg.GetTxText()) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    dlg.GetDlgItemWidget(IDC_BTN_OPENFILE)->installEventFilter(this);
}

bool CLoadWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!static_cast<QWidget*>(watched)->isEnabled() && !m_started) {
            m_started = true;
            m_sinceStart.start();
            // Started before m_onStart, so the callback's own time counts towards the first gap.
            m_sinceTick.start();
            m_timer.start();
            if (m_onStart) {
                m_onStart();
            }
        } else if (m_started) {
            m_ended = true;
        }
    }
    return false;
}

void CLoadWatch::Tick() {
    m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
    m_sinceTick.restart();
    // The gap spanning the end is already counted; the texts are not compared, as the new one may
    // be in place.
    if (m_ended) {
        m_timer.stop();
        return;
    }
    const auto* box = qobject_cast<QPlainTextEdit*>(m_dlg.GetDlgItemWidget(IDC_EDIT_TX));
    if (m_dlg.GetTxText() != m_oldText || box->toPlainText().toStdU16String() != m_oldText) {
        m_keptOldText = false;
    }
}

void CLoadWatch::Finish() {
    if (m_started) {
        m_loadNs = m_sinceStart.nsecsElapsed();
    }
    // Still active means no Tick has run since the load ended, so the last gap is uncounted.
    if (m_timer.isActive()) {
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        m_timer.stop();
    }
}
