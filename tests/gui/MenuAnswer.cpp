/*
 * Polls for a popup menu every 20 ms, because a menu that is executed holds its opener in a nested
 * event loop where timers still fire. Once one is visible, its items are recorded and choose picks
 * one, for instance with the helpers below, which closes the menu and lets the opener go on.
 */
#include "tests/gui/MenuAnswer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

CMenuAnswer::CMenuAnswer(std::function<void(QMenu&)> choose) : m_choose(std::move(choose)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return;
        }
        // Stopped before choose runs, as events handled during the choice could otherwise answer
        // the same menu again.
        m_timer.stop();
        m_bShown = true;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                m_items << action->text();
                m_shortcuts << action->shortcut().toString(QKeySequence::PortableText);
            }
        }
        m_choose(*menu);
    });
    m_timer.start(20);
}

namespace {
QAction* Item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}
} // namespace

void ClickMenuItem(QMenu& menu, const QString& text) {
    QAction* action = Item(menu, text);
    if (action == nullptr) {
        // Closing the menu releases the opener even though the item is missing.
        menu.close();
        return;
    }
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

void KeyToMenuItem(QMenu& menu, const QString& text) {
    QAction* action = Item(menu, text);
    if (action == nullptr) {
        menu.close();
        return;
    }
    // From no active item, Down makes the first active; on until the item is.
    for (int i = 0; i < menu.actions().size() && menu.activeAction() != action; ++i) {
        QTest::keyClick(&menu, Qt::Key_Down);
    }
    QTest::keyClick(&menu, Qt::Key_Return);
}
