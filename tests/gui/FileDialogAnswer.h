#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>

// Answers the next file dialog: picks path, or cancels when path is empty. Records the
// dialog's filter and default suffix. afterPicking runs once the dialog has taken the
// path and before the program gets it: what a user may pick is an existing file, but
// what the program then opens need not be one.
class CFileDialogAnswer {
public:
    explicit CFileDialogAnswer(std::string path, std::function<void()> afterPicking = {});

    QStringList m_filters;
    QString m_suffix;
    // The filter shown when the dialog opened.
    QString m_firstFilter;
    // A filter to choose before picking, if any, by its text or by its place in the list.
    QString m_pickFilter;
    int m_nPickFilter = -1;
    // How long the dialog stays open before the answer, as a user takes time to choose.
    int m_nWaitMs = 0;
    // The dialog has been shown and answered.
    bool m_bAnswered = false;

private:
    std::string m_path;
    std::function<void()> m_afterPicking;
    QTimer m_timer;
    QElapsedTimer m_sinceShown;
};
