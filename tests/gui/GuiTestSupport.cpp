#include "tests/gui/GuiTestSupport.h"

#include "platform/Dialog.h"
#include "res/WinDefs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

QPushButton* Button(CDialog& dialog, int id) {
    return qobject_cast<QPushButton*>(dialog.GetDlgItemWidget(id));
}

QComboBox* Combo(CDialog& dialog, int id) {
    return qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(id));
}

bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!pred()) {
        if (elapsed.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

long long RunDialog(CDialog& dialog, const std::function<void()>& steps) {
    // The steps start once the dialog's own modal loop runs, not inside a message box that
    // its initialisation may show.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = dialog.GetWidget();
        if (window == nullptr || !window->isVisible() ||
            QApplication::activeModalWidget() != window) {
            return;
        }
        poll.stop();
        // Keys go to the focused control of the active window, as on a desktop.
        window->activateWindow();
        PumpUntil([window] { return window->isActiveWindow(); }, std::chrono::seconds(2));
        steps();
        if (window->isVisible()) {
            dialog.EndDialog(IDCANCEL);
        }
    });
    poll.start(5);
    return dialog.DoModal();
}

CMessageBoxWatcher::CMessageBoxWatcher() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            m_texts.push_back(box->text());
            m_captions.push_back(box->windowTitle());
            // A question, such as whether to replace a file, is answered Yes.
            QAbstractButton* answer = box->button(QMessageBox::Ok);
            if (answer == nullptr) {
                answer = box->button(QMessageBox::Yes);
            }
            if (answer != nullptr) {
                answer->click();
            }
        }
    });
    m_timer.start(20);
}

std::string TestOutputDir() {
    const std::filesystem::path dir = std::filesystem::path(BinDir()).parent_path() / "test-output";
    std::filesystem::create_directories(dir);
    return dir.string();
}
