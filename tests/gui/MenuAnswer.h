#pragma once

#include <QStringList>
#include <QTimer>

#include <functional>

class QMenu;

// Answers the next popup menu: records its items' texts and shortcuts, then hands it to
// choose, which picks an item as a user would, by keyboard or mouse.
class CMenuAnswer {
public:
    explicit CMenuAnswer(std::function<void(QMenu&)> choose);

    bool m_bShown = false;
    QStringList m_items;
    QStringList m_shortcuts;

private:
    std::function<void(QMenu&)> m_choose;
    QTimer m_timer;
};

// Choosing an item of a menu by its text: a click on it, or the arrow keys and Enter.
void ClickMenuItem(QMenu& menu, const QString& text);
void KeyToMenuItem(QMenu& menu, const QString& text);
