#include "platform/qt/ListScrollBar.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>

CListScrollBar::CListScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    // A paint left out keeps the pixels of the last one; nothing beneath shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CListScrollBar::Look CListScrollBar::CurrentLook() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The range counts as well: the arrows are enabled or not by where the value is in it.
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        option.minimum == option.sliderPosition,
        option.maximum == option.sliderPosition,
        static_cast<int>(option.state),
        static_cast<int>(option.activeSubControls),
        palette().cacheKey(),
        size()};
}

void CListScrollBar::sliderChange(SliderChange change) {
    if (m_bInChanges || (m_bPainted && CurrentLook() == m_painted)) {
        return;
    }
    QScrollBar::sliderChange(change);
}

void CListScrollBar::EndChanges() {
    m_bInChanges = false;
    if (!m_bPainted || CurrentLook() != m_painted) {
        update();
    }
}

void CListScrollBar::paintEvent(QPaintEvent* event) {
    // A new range repaints the bar whatever it changes (QAbstractSlider::setRange).
    if (m_bPainted && CurrentLook() == m_painted && event->rect() == rect()) {
        return;
    }
    QScrollBar::paintEvent(event);
    m_painted = CurrentLook();
    // A part drawn on its own (an exposed strip) does not stand for the whole bar.
    m_bPainted = event->rect() == rect();
}
