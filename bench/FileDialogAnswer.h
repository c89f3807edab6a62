#pragma once

#include <QTimer>

#include <string>

// Answers the next file dialog that opens by picking path, as a user would.
class CFileDialogAnswer {
public:
    explicit CFileDialogAnswer(std::string path);

private:
    std::string m_path;
    QTimer m_timer;
};
