#pragma once

#include "platform/DialogUnits.h"

#include "res/ResourceTypes.h"

#include <QDialog>

#include <utility>
#include <vector>

class CDC;
class CDialog;

// The window of a CDialog, built from its template: each control becomes the matching
// widget at its place, in template order, which is also the tab order. Commands of the
// controls, Escape, Enter and the window's close button reach the owner as WM_COMMAND.
class CDialogWindow : public QDialog {
    Q_OBJECT
public:
    CDialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent);

    QWidget* Control(int id) const;
    void FocusFirstTabStop();
    // Asks the owner for the colours of each control that takes them, as the window system
    // asks with its control-colour messages, and applies them.
    void ApplyControlColours();
    // The default painting, for a WM_PAINT handler that passes on.
    void PaintDefault();
    void EraseBackground(CDC& dc);

public slots:
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* CreateControl(const DialogControl& control);
    QRect ToPixels(int x, int y, int cx, int cy) const;
    void SendCommand(int id, unsigned code);
    // The dialog's system menu, opened with Alt+Space or a right click on its free area.
    void ShowSystemMenu(const QPoint& globalPos);

    CDialog& m_owner;
    DialogBaseUnits m_baseUnits{};
    std::vector<std::pair<int, QWidget*>> m_controls;
    QWidget* m_firstTabStop = nullptr;
    std::vector<std::pair<ControlKind, QWidget*>> m_kinds;
    QPaintEvent* m_pPaintEvent = nullptr;
};

// The font a template names, on this system.
QFont ToQFont(const DialogFont& font);
