/*
 * A 5 ms timer polls for an active modal file dialog and enters the path into the first one found;
 * the object must live until then, as its timer does the work.
 */
#include "bench/FileDialogAnswer.h"

#include <QApplication>
#include <QFileDialog>

CFileDialogAnswer::CFileDialogAnswer(std::string path) : m_path(std::move(path)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // Stopped before accept, so one object answers one dialog.
        m_timer.stop();
        // The name box ignores selectFile while it has the focus.
        if (QWidget* focus = dialog->focusWidget()) {
            focus->clearFocus();
        }
        dialog->selectFile(QString::fromStdString(m_path));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    m_timer.start(5);
}
