/*
 * Answers a modal file dialog from a timer that ticks every 20 ms, since the code that opened the
 * dialog is blocked until it closes. Ticks pass without effect until a dialog is up and the wait
 * is over; then one tick records the filters, picks one if asked, and cancels or accepts. The
 * public settings are read at the tick, so they may be set after construction.
 */
#include "tests/gui/FileDialogAnswer.h"

#include <QApplication>
#include <QFileDialog>

CFileDialogAnswer::CFileDialogAnswer(std::string path, std::function<void()> afterPicking)
    : m_path(std::move(path)), m_afterPicking(std::move(afterPicking)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        if (!m_sinceShown.isValid()) {
            m_sinceShown.start();
        }
        if (m_sinceShown.elapsed() < m_nWaitMs) {
            return;
        }
        // Stopped first, so that no later tick answers a second time.
        m_timer.stop();
        m_filters = dialog->nameFilters();
        m_suffix = dialog->defaultSuffix();
        m_firstFilter = dialog->selectedNameFilter();
        if (!m_pickFilter.isEmpty()) {
            dialog->selectNameFilter(m_pickFilter);
        } else if (m_nPickFilter >= 0 && m_nPickFilter < m_filters.size()) {
            dialog->selectNameFilter(m_filters[m_nPickFilter]);
        }
        m_bAnswered = true;
        if (m_path.empty()) {
            dialog->reject();
            return;
        }
        // The name box ignores selectFile while it has the focus.
        if (QWidget* focus = dialog->focusWidget()) {
            focus->clearFocus();
        }
        dialog->selectFile(QString::fromStdString(m_path));
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
        if (m_afterPicking) {
            m_afterPicking();
        }
    });
    m_timer.start(20);
}
