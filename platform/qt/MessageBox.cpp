/*
 * Shows a modal warning titled with the executable's base name and returns 1 however it is closed.
 */
#include "platform/MessageBox.h"

#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

std::u16string AfxGetAppName() {
    return ToU16(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

int AfxMessageBox(std::u16string_view text, UINT, UINT) {
    // A modal dialog comes first as owner, so the box opens above it.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    QMessageBox box(QMessageBox::Warning, ToQString(AfxGetAppName()), ToQString(text),
                    QMessageBox::Ok, owner);
    box.exec();
    return 1; // IDOK
}
