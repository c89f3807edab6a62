#include "platform/DebugTrace.h"

#include "platform/qt/QtText.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTrace, "tavrin.trace", QtInfoMsg)
}

void OutputDebugStringW(std::u16string_view text) {
    if (lcTrace().isDebugEnabled()) {
        QString line = ToQString(text);
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) {
            line.chop(1); // the logger ends each message with its own line break
        }
        qCDebug(lcTrace).noquote() << line;
    }
}
