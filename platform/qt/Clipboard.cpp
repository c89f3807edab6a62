/*
 * Puts text on the clipboard through Qt, which needs a QGuiApplication to exist.
 */
#include "platform/Clipboard.h"

#include "platform/qt/QtText.h"

#include <QClipboard>
#include <QGuiApplication>

void SetClipboardText(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}
