/*
 * Builds a menu from the stored items each time it is shown, and matches key presses against the
 * same items without building one. Both ways lead to an item's identifier, which the caller acts
 * on.
 */
#include "platform/qt/ListContextMenu.h"

#include "platform/qt/QtText.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace {

// The shortcut written after the tab of a menu item's text.
QKeySequence Shortcut(const CMenu::Item& item) {
    const std::size_t tab = item.text.find(u'\t');
    // In "&Copy\tCtrl+C" the tab is at 5, so the shortcut is read from 6 on.
    return tab == std::u16string::npos
               ? QKeySequence()
               : QKeySequence(ToQString(std::u16string_view(item.text).substr(tab + 1)),
                              QKeySequence::PortableText);
}

} // namespace

std::optional<UINT_PTR> CListContextMenu::Show(QWidget* parent, const QPoint& globalPos) const {
    QMenu menu(parent);
    for (const CMenu::Item& item : m_items) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            menu.addSeparator();
            continue;
        }
        const std::size_t tab = item.text.find(u'\t');
        // Without a tab the count is npos, and substr takes the whole text.
        QAction* action = menu.addAction(ToQString(std::u16string_view(item.text).substr(0, tab)));
        action->setShortcut(Shortcut(item));
        action->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    // Blocks until the menu closes; the actions belong to the local menu, so the identifier is
    // read before returning.
    const QAction* chosen = menu.exec(globalPos);
    if (chosen == nullptr) {
        return std::nullopt;
    }
    return static_cast<UINT_PTR>(chosen->data().toULongLong());
}

std::optional<UINT_PTR> CListContextMenu::ShortcutItem(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    for (const CMenu::Item& item : m_items) {
        // Items without a shortcut are passed over, and the first match in menu order wins.
        if ((item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0 &&
            !Shortcut(item).isEmpty() && Shortcut(item) == pressed) {
            return item.id;
        }
    }
    return std::nullopt;
}
