/*
 * Drives the dialog in its Qt form for the tests: finds controls by resource id, sends them
 * clicks, keys and menu requests, and reads back what they show. The state behind the calls sits
 * in one CImpl, which owns the dialog, the watcher of message boxes, the prepared file dialog
 * answer and the pending timers. A menu or modal box runs an event loop of its own, so whatever is
 * to answer or close it has to be set up before the call that opens it. Asking for an unknown
 * control or menu item throws, so a mistaken test stops there.
 */
#include "tests/dialog/DialogDriver.h"

#include "tests/gui/FileDialogAnswer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/MenuAnswer.h"
#include "tests/gui/RxListText.h"

#include "app/TavrinDlg.h"
#include "platform/DialogResources.h"
#include "platform/ListBox.h"
#include "platform/StringTable.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/QtText.h"
#include "res/Resource.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <stdexcept>

// The Qt window layer's driver: clicks and key presses go to the widgets as the window
// system delivers them, and the RX list is read through its CListBox, as the accessibility
// interface that tools use reads it.
struct CDialogDriver::CImpl {
    // Throws instead of returning null, so callers such as IsEnabled and Focus can use the result
    // without a check.
    QWidget* Control(int nId) const {
        QWidget* widget = dialog.GetDlgItemWidget(nId);
        if (widget == nullptr) {
            throw std::invalid_argument("the dialog has no control " + std::to_string(nId));
        }
        return widget;
    }

    // A right click on the RX list's first row, as the window system delivers it: the press
    // and release, then the request for the context menu. Returns once the menu has closed.
    void RightClickRxList() const {
        auto* list = qobject_cast<QAbstractScrollArea*>(Control(IDC_LIST_RX));
        // A scroll area gets its mouse events on the viewport, not on the frame around it. A list
        // of another kind takes them itself.
        QWidget* viewport = list != nullptr ? list->viewport() : Control(IDC_LIST_RX);
        // Half a text line down: with a font height of 16, y is 8, which falls within the top
        // line.
        const QPoint pos(20, viewport->fontMetrics().height() / 2);
        QTest::mouseClick(viewport, Qt::RightButton, {}, pos);
        // QTest's click makes only the press and the release. The menu request is an event of its
        // own, which must be sent as well or no menu would open.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &event);
    }

    // A right click on the dialog's free area, which opens its system menu. Returns once the
    // menu has closed.
    void RightClickDialog() const {
        QWidget* window = dialog.GetWidget();
        const QPoint pos(2, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, window->mapToGlobal(pos));
        QApplication::sendEvent(window, &event);
    }

    // Members are destroyed in reverse order: the timers go first and the dialog last, so a
    // pending action cannot run against a dialog that is already gone.
    CTavrinDlg dialog;
    CMessageBoxWatcher boxes;
    // Null until AnswerNextFileDialog is first called.
    std::unique_ptr<CFileDialogAnswer> pFileAnswer;
    // Owns the timers of After, so that none runs once the driver has gone.
    QObject timers;
};

namespace {

// The menu item's text for each command of the RX list's context menu.
int MenuTextId(int nCommand) {
    // A command without a case here throws, so a new menu command needs its text id added before
    // ChooseRxMenuItem can choose it.
    switch (nCommand) {
    case ID_RX_COPY:
        return IDS_RX_COPY;
    case ID_RX_COPY_ALL:
        return IDS_RX_COPY_ALL;
    case ID_RX_SAVE_AS:
        return IDS_RX_SAVE_AS;
    case ID_RX_RECORD:
        return IDS_RX_RECORD;
    case ID_RX_STOP_RECORDING:
        return IDS_RX_STOP_RECORDING;
    default:
        throw std::invalid_argument("no RX list command " + std::to_string(nCommand));
    }
}

// The items of a menu as it shows them.
std::vector<CDialogDriver::MenuItem> ShownItems(const QMenu& menu) {
    std::vector<CDialogDriver::MenuItem> items;
    for (const QAction* action : menu.actions()) {
        // Separators are left out, so an index into the result counts real items only: the item
        // after a leading item and a separator is at 1.
        if (!action->isSeparator()) {
            items.push_back(
                {action->text().toStdU16String(), action->isEnabled(), action->isChecked()});
        }
    }
    return items;
}

// Holds the box that fnFind finds open for a while, then closes it with fnClose; a timer
// finds it from inside the box's own loop.
class CBoxHolder {
public:
    // Looks for the box every 10 ms. The first tick that finds it visible starts the clock and
    // calls fnOpened; the first tick at or past the hold calls fnClosing, then fnClose. With a
    // hold of 200 ms, a tick at 195 ms does nothing and the next one closes the box.
    CBoxHolder(std::function<QWidget*()> fnFind, std::function<void(QWidget&)> fnClose,
               std::chrono::milliseconds hold, std::function<void()> fnOpened,
               std::function<void()> fnClosing) {
        // The functions and the hold are captured by copy, since the parameters are gone by the
        // first tick. The captured this stays good because the timer is a member and stops with
        // the holder.
        QObject::connect(&m_timer, &QTimer::timeout, [=, this] {
            QWidget* box = fnFind();
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            if (!m_since.isValid()) {
                // Started before fnOpened runs, so the time fnOpened takes counts towards the
                // hold.
                m_since.start();
                fnOpened();
                return;
            }
            if (m_since.elapsed() < hold.count()) {
                return;
            }
            // Stopped before the two calls: if either runs an event loop, another tick would come
            // in and close the box a second time.
            m_timer.stop();
            fnClosing();
            fnClose(*box);
        });
        m_timer.start(10);
    }

    // True once the box has been found, and still true after it closes, as the clock is never
    // invalidated. HoldBox returns this.
    bool Shown() const { return m_since.isValid(); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
};

// Enter is the main keyboard's Key_Return; Qt keeps Key_Enter for the keypad.
Qt::Key QtKey(CDialogDriver::Key key) {
    switch (key) {
    case CDialogDriver::Key::Space:
        return Qt::Key_Space;
    case CDialogDriver::Key::Enter:
        return Qt::Key_Return;
    case CDialogDriver::Key::Tab:
        return Qt::Key_Tab;
    }
    throw std::invalid_argument("no such key");
}

// The characters an edit box holds, as its document keeps them, each paragraph separator
// between blocks read as CR LF: a carriage return alone stays one.
std::u16string FromEditText(const QString& text) {
    // The separator is U+2029, a single character, so "ab", separator, "c" becomes "ab\r\nc", one
    // character longer.
    std::u16string result;
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator) {
            result += u"\r\n";
        } else {
            result += static_cast<char16_t>(c.unicode());
        }
    }
    return result;
}

} // namespace

CDialogDriver::CDialogDriver() : m_pImpl(std::make_unique<CImpl>()) {}

// Defaulted here, where CImpl is complete, because deleting through the unique_ptr needs the whole
// type.
CDialogDriver::~CDialogDriver() = default;

long long CDialogDriver::RunModal(const std::function<void()>& steps) {
    return RunDialog(m_pImpl->dialog, steps);
}

// Returns at once. The action runs later from an event loop, so it needs a pump or an open modal
// box to be reached.
void CDialogDriver::After(std::chrono::milliseconds delay, std::function<void()> action) {
    QTimer::singleShot(delay, &m_pImpl->timers, std::move(action));
}

bool CDialogDriver::PumpUntil(const std::function<bool()>& pred,
                              std::chrono::milliseconds timeout) {
    // The leading colons pick the free function; without them this method would call itself
    // without end.
    return ::PumpUntil(pred, timeout);
}

// The predicate never holds, so events are handled for the whole of the time given.
void CDialogDriver::Pump(std::chrono::milliseconds time) {
    ::PumpUntil([] { return false; }, time);
}

void CDialogDriver::Click(int nId) {
    auto* button = qobject_cast<QPushButton*>(m_pImpl->Control(nId));
    if (button == nullptr) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not a button");
    }
    // Handlers connected directly have run by the time click() returns. On a disabled button it
    // does nothing and reports nothing.
    button->click();
}

void CDialogDriver::ChooseComboItem(int nId, int nIndex) {
    auto* combo = qobject_cast<QComboBox*>(m_pImpl->Control(nId));
    // Checked up front, as an index out of range would give an invalid model index and a click at
    // no item.
    if (combo == nullptr || nIndex < 0 || nIndex >= combo->count()) {
        throw std::invalid_argument("no item " + std::to_string(nIndex) + " in combo box " +
                                    std::to_string(nId));
    }
    // The list drops down, and a click on the item picks it and closes the list.
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ::PumpUntil([view] { return view->isVisible(); }, std::chrono::seconds(2));
    const QModelIndex item = view->model()->index(nIndex, combo->modelColumn());
    // An item outside the visible part has no place in the viewport to click, so it is scrolled
    // into view before its rectangle is taken.
    view->scrollTo(item);
    const QPoint at = view->visualRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ::PumpUntil([view] { return !view->isVisible(); }, std::chrono::seconds(2));
}

// A control that is not a combo box gives an empty list, while an unknown id still throws.
std::vector<std::u16string> CDialogDriver::ComboItems(int nId) {
    auto* combo = qobject_cast<QComboBox*>(m_pImpl->Control(nId));
    std::vector<std::u16string> items;
    for (int i = 0; combo != nullptr && i < combo->count(); ++i) {
        items.push_back(combo->itemText(i).toStdU16String());
    }
    return items;
}

// -1 stands both for a combo box with nothing chosen and for a control that is no combo box.
int CDialogDriver::ComboSelection(int nId) {
    auto* combo = qobject_cast<QComboBox*>(m_pImpl->Control(nId));
    return combo != nullptr ? combo->currentIndex() : -1;
}

std::u16string CDialogDriver::Text(int nId) {
    QWidget* control = m_pImpl->Control(nId);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        // The raw text keeps the document's own characters, such as no-break spaces, which
        // toPlainText() would replace.
        return FromEditText(edit->document()->toRawText());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text().toStdU16String();
    }
    throw std::invalid_argument("control " + std::to_string(nId) + " shows no text");
}

void CDialogDriver::SetText(int nId, const std::u16string& text) {
    auto* edit = qobject_cast<QPlainTextEdit*>(m_pImpl->Control(nId));
    if (edit == nullptr) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not an edit box");
    }
    QString plain = QString::fromStdU16String(text);
    // Each CR LF goes in as one line feed, which becomes a paragraph break that Text reads back as
    // CR LF. A line feed alone therefore also comes back as CR LF.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(plain);
}

// Positions count the document's characters, where a line break is one, not the two that Text
// gives. In "01 02 03\r\n04" the second line starts at 8 + 1 = 9, not 10.
void CDialogDriver::Select(int nId, int nFrom, int nTo) {
    auto* edit = qobject_cast<QPlainTextEdit*>(m_pImpl->Control(nId));
    if (edit == nullptr) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not an edit box");
    }
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(nFrom);
    // The first call puts both anchor and caret at nFrom; this one moves the caret alone, which
    // leaves the range selected.
    cursor.setPosition(nTo, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// The lower position comes first whichever way the selection was made: Select with 5 and 3 reads
// back as 3 and 5. With nothing selected, both are the caret's position.
std::pair<int, int> CDialogDriver::Selection(int nId) {
    auto* edit = qobject_cast<QPlainTextEdit*>(m_pImpl->Control(nId));
    if (edit == nullptr) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is not an edit box");
    }
    const QTextCursor cursor = edit->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

bool CDialogDriver::IsEnabled(int nId) {
    // Qt also counts a widget as disabled while a parent of it is disabled.
    return m_pImpl->Control(nId)->isEnabled();
}

std::vector<std::u16string> CDialogDriver::RxRows() {
    CListBox& list = RxList(m_pImpl->dialog);
    // A negative count is taken as 0 before the cast, which would otherwise turn -1 into an
    // enormous size.
    std::vector<std::u16string> rows(static_cast<std::size_t>(std::max(0, list.GetCount())));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list.GetText(static_cast<int>(i), rows[i]);
    }
    return rows;
}

int CDialogDriver::RxSelection() {
    return RxList(m_pImpl->dialog).GetCurSel();
}

void CDialogDriver::ChooseRxMenuItem(int nCommand) {
    // The menu shows an item's text up to the tab; what follows is its shortcut.
    const QString item =
        QString::fromStdU16String(LoadString(MenuTextId(nCommand))).section(u'\t', 0, 0);
    // Made before the right click, which does not return until the menu has closed.
    CMenuAnswer menu([item](QMenu& shown) { ClickMenuItem(shown, item); });
    m_pImpl->RightClickRxList();
    // Checked only after the menu has closed, so the exception is thrown from here and not through
    // Qt's event handling.
    if (!menu.m_bShown || !menu.m_items.contains(item)) {
        throw std::runtime_error("the RX list's context menu has no item " + item.toStdString());
    }
}

namespace {

// The items of the menu that fnOpen opens, read once it shows; then Escape closes it.
std::vector<CDialogDriver::MenuItem> ReadMenu(const std::function<void()>& fnOpen,
                                              const char* pszWhich) {
    std::vector<CDialogDriver::MenuItem> items;
    CMenuAnswer menu([&items](QMenu& shown) {
        // Copied while the menu is open, so the result does not depend on the menu outliving its
        // closing. Escape then chooses nothing.
        items = ShownItems(shown);
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    fnOpen();
    if (!menu.m_bShown) {
        throw std::runtime_error(std::string("no menu showed: ") + pszWhich);
    }
    return items;
}

} // namespace

std::vector<CDialogDriver::MenuItem> CDialogDriver::RxMenuItems() {
    return ReadMenu([this] { m_pImpl->RightClickRxList(); }, "the RX list's");
}

std::vector<CDialogDriver::MenuItem> CDialogDriver::SystemMenuItems() {
    return ReadMenu([this] { m_pImpl->RightClickDialog(); }, "the system menu");
}

void CDialogDriver::ChooseSystemMenuItem(unsigned nCommand) {
    // Stays false both when no menu opens and when no item matches, so either one throws below.
    bool bFound = false;
    CMenuAnswer menu([&bFound, nCommand](QMenu& shown) {
        for (QAction* action : shown.actions()) {
            // Matched by the command number kept in the action's data, not by the text shown.
            if (!action->isSeparator() && action->data().toULongLong() == nCommand) {
                bFound = true;
                QTest::mouseClick(&shown, Qt::LeftButton, {},
                                  shown.actionGeometry(action).center());
                // Leaves the loop at once, since the click may have closed the menu and changed
                // its actions.
                return;
            }
        }
        // Without a match the menu must still be closed, or the right click that opened it would
        // not return.
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    m_pImpl->RightClickDialog();
    if (!bFound) {
        throw std::runtime_error("the system menu has no item " + std::to_string(nCommand));
    }
}

std::u16string CDialogDriver::ClipboardText() {
    return QGuiApplication::clipboard()->text().toStdU16String();
}

void CDialogDriver::AnswerNextFileDialog(std::string strPath, int nFilter,
                                         std::function<void()> afterPicking) {
    // Dropped first so that two answers never exist together: the assignment alone would build the
    // new one before destroying the old.
    m_pImpl->pFileAnswer.reset();
    m_pImpl->pFileAnswer =
        std::make_unique<CFileDialogAnswer>(std::move(strPath), std::move(afterPicking));
    m_pImpl->pFileAnswer->m_nPickFilter = nFilter;
}

bool CDialogDriver::FileDialogAnswered() {
    return m_pImpl->pFileAnswer != nullptr && m_pImpl->pFileAnswer->m_bAnswered;
}

std::vector<CDialogDriver::AnsweredBox> CDialogDriver::MessageBoxes() {
    const QStringList captions = m_pImpl->boxes.Captions();
    const QStringList texts = m_pImpl->boxes.Texts();
    std::vector<AnsweredBox> boxes;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // value() gives an empty caption if that list is the shorter one, where indexing would go
        // out of range.
        boxes.push_back({captions.value(i).toStdU16String(), texts[i].toStdU16String()});
    }
    return boxes;
}

std::vector<std::u16string> CDialogDriver::MessageTexts() {
    std::vector<std::u16string> texts;
    for (const QString& text : m_pImpl->boxes.Texts()) {
        texts.push_back(text.toStdU16String());
    }
    return texts;
}

// In each case the holder is made before the box is opened, and its timer closes the box while the
// opening call is still waiting. The callbacks thus run inside that call. The result is false if
// the box was never seen.
bool CDialogDriver::HoldBox(Box box, std::chrono::milliseconds hold,
                            const std::function<void()>& fnOpened,
                            const std::function<void()>& fnClosing) {
    QWidget* mainWindow = m_pImpl->dialog.GetWidget();
    switch (box) {
    case Box::About: {
        const QString caption = ToQString(FindDialogTemplate(IDD_ABOUTBOX)->caption);
        const CBoxHolder holder(
            [mainWindow, caption]() -> QWidget* {
                QWidget* modal = QApplication::activeModalWidget();
                // The main window can itself be the active modal widget, so it is ruled out, and
                // the caption tells the About box from other boxes.
                return modal != mainWindow && modal != nullptr && modal->windowTitle() == caption
                           ? modal
                           : nullptr;
            },
            [](QWidget& about) {
                if (auto* window = qobject_cast<CDialogWindow*>(&about)) {
                    if (auto* ok = qobject_cast<QPushButton*>(window->Control(IDOK))) {
                        ok->click();
                    }
                }
            },
            hold, fnOpened, fnClosing);
        // What choosing the item of the dialog's system menu sends.
        m_pImpl->dialog.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        return holder.Shown();
    }
    case Box::RxMenu: {
        const CBoxHolder holder(
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
            [](QWidget& menu) { QTest::keyClick(&menu, Qt::Key_Escape); }, hold, fnOpened,
            fnClosing);
        m_pImpl->RightClickRxList();
        return holder.Shown();
    }
    case Box::OpenFile: {
        const CBoxHolder holder(
            [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
            [](QWidget& dialog) { static_cast<QFileDialog&>(dialog).reject(); }, hold, fnOpened,
            fnClosing);
        Click(IDC_BTN_OPENFILE);
        return holder.Shown();
    }
    }
    // Each case returns, so this is reached only by a value that is none of them.
    return false;
}

void CDialogDriver::Focus(int nId) {
    m_pImpl->Control(nId)->setFocus(Qt::TabFocusReason);
}

void CDialogDriver::PressKey(Key key) {
    QWidget* window = m_pImpl->dialog.GetWidget();
    // The window's own focus child is used, which is known even while the window is not the active
    // one. With none, the key goes to the window.
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window, QtKey(key));
}

// Returns 0 when nothing has the focus, or when the focused widget belongs to no control of the
// template with an id of its own.
int CDialogDriver::FocusedControl() {
    const QWidget* focus = m_pImpl->dialog.GetWidget()->focusWidget();
    if (focus == nullptr) {
        return 0;
    }
    for (const DialogControl& control : FindDialogTemplate(IDD_TAVRIN_DIALOG)->controls) {
        // IDC_STATIC is shared by labels, so it cannot identify one control.
        const QWidget* widget =
            control.id != IDC_STATIC ? m_pImpl->dialog.GetDlgItemWidget(control.id) : nullptr;
        // The focus may lie on a child inside a control, as with the line edit of an editable
        // combo box; the control's id is returned then too.
        if (widget != nullptr && (widget == focus || widget->isAncestorOf(focus))) {
            return control.id;
        }
    }
    return 0;
}

void CDialogDriver::Close(CloseWay way) {
    switch (way) {
    case CloseWay::CloseButton:
        Click(IDCANCEL);
        return;
    case CloseWay::Escape: {
        // Sent straight to the window, so the control with the focus does not get to handle the
        // key first.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(m_pImpl->dialog.GetWidget(), &press);
        return;
    }
    case CloseWay::WindowCloseBox:
        // Goes through the window's close event, which may refuse, so IsOpen tells whether the
        // window really went.
        m_pImpl->dialog.GetWidget()->close();
        return;
    }
}

bool CDialogDriver::IsOpen() {
    const QWidget* window = m_pImpl->dialog.GetWidget();
    // A missing widget counts as closed rather than as an error; Title likewise gives an empty
    // text for it.
    return window != nullptr && window->isVisible();
}

std::u16string CDialogDriver::Title() {
    const QWidget* window = m_pImpl->dialog.GetWidget();
    return window != nullptr ? window->windowTitle().toStdU16String() : std::u16string{};
}
