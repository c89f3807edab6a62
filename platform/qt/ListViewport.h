#pragma once

#include <QWidget>

// A list's viewport. On an X server it can paint on screen: a native window of its own,
// drawn with X requests instead of through the top-level window's image (CXcbRowDrawer).
// Painting redirected elsewhere, as QWidget::grab does, still goes through a painter.
class CListViewport : public QWidget {
public:
    explicit CListViewport(QWidget* parent) : QWidget(parent) {}

    // Before the first show: the window is made native then.
    void SetPaintsOnScreen(bool bOnScreen) {
        m_bOnScreen = bOnScreen;
        setAttribute(Qt::WA_PaintOnScreen, bOnScreen);
        if (bOnScreen) {
            setAttribute(Qt::WA_NativeWindow);
            setAttribute(Qt::WA_NoSystemBackground);
        }
    }
    // True while a paint event is to be drawn on the window itself.
    bool PaintsOnScreen() const { return m_bOnScreen && redirected(nullptr) == nullptr; }

    QPaintEngine* paintEngine() const override {
        return m_bOnScreen ? nullptr : QWidget::paintEngine();
    }

private:
    bool m_bOnScreen = false;
};
