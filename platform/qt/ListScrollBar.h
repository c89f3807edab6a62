#pragma once

#include <QRect>
#include <QScrollBar>

// The list box's scroll bar. A list that grows by hundreds of lines a second changes its
// scroll bar's range and value with every repaint, while the handle of a long list stays
// on the same pixels for thousands of lines; such a change asks for no repaint. A repaint
// costs more than it seems: the bar is drawn over its parents' background, and the style
// fills the groove in one piece, which Qt shares among its painting threads.
class CListScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CListScrollBar(QWidget* parent = nullptr);

    // Range, page step and value set between the two repaint the bar once, at the end, and
    // only if they changed its look: on its way to a new range and value the bar passes
    // through a look it never shows.
    void BeginChanges() { m_bInChanges = true; }
    void EndChanges();

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a paint draws from: the same again draws the same pixels.
    struct Look {
        QRect handle;
        bool bAtMinimum = false;
        bool bAtMaximum = false;
        int state = 0;
        int activeSubControls = 0;
        qint64 palette = 0;
        QSize size;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;

    Look m_painted;
    bool m_bPainted = false;
    bool m_bInChanges = false;
};
