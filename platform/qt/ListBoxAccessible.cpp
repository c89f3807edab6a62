/*
 * Answers Qt's accessibility queries about the list box straight from the widget, so nothing has
 * to be kept in step when lines come or go. The factory makes the list's interface, and the list
 * makes a row's interface when child is called. A row holds only its list and its number, and
 * reads its text and selection through them at each query.
 */
#include "platform/qt/ListBoxAccessible.h"

#include "platform/qt/ListBoxWidget.h"
#include "platform/qt/QtText.h"

#include <QAccessibleWidget>

namespace {

class CListBoxRowAccessible;

// The selection shows in each row's state.
class CListBoxAccessible : public QAccessibleWidget {
public:
    explicit CListBoxAccessible(CListBoxWidget* list)
        : QAccessibleWidget(list, QAccessible::List) {}

    CListBoxWidget* List() const { return static_cast<CListBoxWidget*>(widget()); }

    int childCount() const override { return List()->Count(); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
};

// One row. Rows are no objects of their own; an interface is made when asked for.
class CListBoxRowAccessible : public QAccessibleInterface {
public:
    CListBoxRowAccessible(CListBoxAccessible* list, int row) : m_list(list), m_row(row) {}

    // A row is known by number alone: after row 2 is deleted, an interface for row 2 speaks for
    // the line that moved up, and the one for the last row turns invalid.
    bool isValid() const override { return m_row < m_list->childCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list->window(); }
    QAccessibleInterface* parent() const override { return m_list; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? ToQString(m_list->List()->Text(m_row)) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.selected = m_list->List()->CurSel() == m_row;
        return s;
    }
    int Row() const { return m_row; }

private:
    CListBoxAccessible* m_list;
    int m_row;
};

QAccessibleInterface* CListBoxAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Registering hands the interface to Qt's cache, which then owns and deletes it.
    auto* row = new CListBoxRowAccessible(const_cast<CListBoxAccessible*>(this), index);
    QAccessible::registerAccessibleInterface(row);
    return row;
}

// Compares list and number, not pointers, since two calls of child for one row make two
// interfaces.
int CListBoxAccessible::indexOfChild(const QAccessibleInterface* childItem) const {
    const auto* row = dynamic_cast<const CListBoxRowAccessible*>(childItem);
    return row != nullptr && row->parent() == this ? row->Row() : -1;
}

} // namespace

QAccessibleInterface* ListBoxAccessibleFactory(const QString& className, QObject* object) {
    // The cast below rests on this name test; null lets Qt ask its other factories.
    if (className == QLatin1String("CListBoxWidget") && object != nullptr &&
        object->isWidgetType()) {
        return new CListBoxAccessible(static_cast<CListBoxWidget*>(object));
    }
    return nullptr;
}
