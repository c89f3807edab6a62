#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Gives the list box view to screen readers and GUI test tools as a list: its count, the
// text of each row and the selection, answered from the view's storage.
QAccessibleInterface* ListBoxAccessibleFactory(const QString& className, QObject* object);
