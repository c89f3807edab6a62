#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualBridges.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDialog;
class QComboBox;
class QPushButton;

// The dialog's controls by identifier.
QPushButton* Button(CDialog& dialog, int id);
QComboBox* Combo(CDialog& dialog, int id);

// Runs the Qt event loop until pred holds or the timeout passes; returns pred's last value.
bool PumpUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs a dialog modally, calls steps from inside its modal loop, then ends the dialog with
// IDCANCEL unless steps ended it. Returns DoModal's result.
long long RunDialog(CDialog& dialog, const std::function<void()>& steps);

// Answers every message box that opens while it exists, Ok or Yes, keeping their captions
// and texts.
class CMessageBoxWatcher {
public:
    CMessageBoxWatcher();
    QStringList Texts() const { return m_texts; }
    QStringList Captions() const { return m_captions; }

private:
    QTimer m_timer;
    QStringList m_texts;
    QStringList m_captions;
};

// Where tests leave files for a reviewer: the build's folder of test output.
std::string TestOutputDir();
