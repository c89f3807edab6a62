#pragma once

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

private:
    std::string m_path;
    std::function<void()> m_afterPicking;
    QTimer m_timer;
};
