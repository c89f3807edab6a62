#include "platform/qt/DialogWindow.h"

#include "platform/Dialog.h"
#include "platform/Icon.h"
#include "platform/Messages.h"
#include "platform/WinTypes.h"
#include "platform/qt/ListBoxWidget.h"
#include "platform/qt/QtText.h"

#include "res/WinDefs.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

bool Has(std::uint32_t style, std::uint32_t bits) {
    // All the bits have to be set: style 1 does not have bits 3.
    return (style & bits) == bits;
}

QFrame::Shape FrameShape(const DialogControl& control) {
    return Has(control.style, ws::kBorder) || Has(control.exStyle, ws::kExStaticEdge)
               ? QFrame::StyledPanel
               : QFrame::NoFrame;
}

} // namespace

QFont ToQFont(const DialogFont& font) {
    // "MS Shell Dlg" names the system's dialog font, whatever its face.
    QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    result.setPointSize(font.pointSize);
    // Only two weights are used: 600 and above is bold, 500 is normal.
    result.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    return result;
}

CDialogWindow::CDialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_owner(owner) {
    // CustomizeWindowHint switches off Qt's default title bar set, so only the parts listed here
    // are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ToQString(dialogTemplate.caption));
    setFont(ToQFont(dialogTemplate.font));

    const QFontMetrics metrics(font());
    // The base units come from the total width of the 52 letters and the font's height, so the
    // font has to be set before this.
    m_baseUnits = BaseUnitsFromFont(metrics.horizontalAdvance(QStringLiteral(
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                                    metrics.height());
    // Only the size matters here. It is the client area, to which the window's frame is added.
    const QRect client = ToPixels(0, 0, dialogTemplate.cx, dialogTemplate.cy);
    setFixedSize(client.size());

    // Alt+Space opens the system menu from any control, before the control sees the key.
    auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(systemMenuKey, &QShortcut::activated, this,
            [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });

    QWidget* previous = nullptr;
    for (const DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control);
        widget->setEnabled(!Has(control.style, ws::kDisabled));
        // A visible child appears once the dialog itself is shown; one hidden here stays hidden
        // even then.
        widget->setVisible(Has(control.style, ws::kVisible));
        if (Has(control.style, ws::kTabStop)) {
            widget->setFocusPolicy(Qt::StrongFocus);
            // Each tab stop is linked to the one before it, so Tab follows the template's order.
            // With an edit, a label and a button, the edit is linked straight to the button.
            if (previous != nullptr) {
                setTabOrder(previous, widget);
            }
            previous = widget;
            if (m_firstTabStop == nullptr) {
                m_firstTabStop = widget;
            }
        } else {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        // The widgets are children of this window, which deletes them; both lists only point to
        // them.
        m_controls.emplace_back(control.id, widget);
        m_kinds.emplace_back(control.kind, widget);
    }
}

QRect CDialogWindow::ToPixels(int x, int y, int cx, int cy) const {
    return {DialogUnitsToPixelsX(x, m_baseUnits), DialogUnitsToPixelsY(y, m_baseUnits),
            DialogUnitsToPixelsX(cx, m_baseUnits), DialogUnitsToPixelsY(cy, m_baseUnits)};
}

QWidget* CDialogWindow::CreateControl(const DialogControl& control) {
    const QRect rect = ToPixels(control.x, control.y, control.cx, control.cy);
    const QString text = ToQString(control.text);
    const int id = control.id;
    switch (control.kind) {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, this);
        // Qt would otherwise let any focused button become the default one; here the template
        // alone chooses it.
        button->setAutoDefault(false);
        button->setDefault(Has(control.style, ws::kBsDefPushButton));
        button->setGeometry(rect);
        connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id, BN_CLICKED); });
        return button;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(this);
        label->setPixmap(IconPixmap(LoadIconW(control.iconId), GetSystemMetrics(SM_CXICON)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // At least as large as the 32 pixel icon, which a smaller template rectangle would cut
        // off.
        label->setGeometry(rect.x(), rect.y(), std::max(rect.width(), 32),
                           std::max(rect.height(), 32));
        return label;
    }
    case ControlKind::Static: {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // This desktop's dialog font runs wider than the one the template was laid out for;
        // a label keeps its text on one line rather than wrapping half of it out of sight.
        label->setGeometry(rect.x(), rect.y(), std::max(rect.width(), label->sizeHint().width()),
                           rect.height());
        return label;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(this);
        // The template's height includes the drop-down list; the box itself is one line.
        const int fieldHeight = combo->sizeHint().height();
        combo->setGeometry(rect.x(), rect.y(), rect.width(), fieldHeight);
        // What is left of the height below the box is counted in text rows: a height of 120 with a
        // box of 24 and 16 pixel rows shows 6 items. At least one is shown.
        combo->setMaxVisibleItems(std::max(1, (rect.height() - fieldHeight) / m_baseUnits.y));
        // Qt also emits this when code changes the index, so code that sets a selection blocks the
        // box's signals first.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, id] { SendCommand(id, CBN_SELCHANGE); });
        return combo;
    }
    case ControlKind::Edit: {
        auto* edit = new QPlainTextEdit(this);
        // Tab moves on to the next control instead of typing a tab character.
        edit->setTabChangesFocus(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setFrameShape(FrameShape(control));
        edit->setGeometry(rect);
        return edit;
    }
    case ControlKind::ListBox: {
        auto* list = new CListBoxWidget(this);
        list->setFrameShape(FrameShape(control));
        list->setGeometry(rect);
        list->onSelChange = [this, id] { SendCommand(id, LBN_SELCHANGE); };
        // The command carries the chosen item's own id, not the id of the list box.
        list->onCommand = [this](UINT_PTR item) { SendCommand(static_cast<int>(item), 0); };
        return list;
    }
    }
    // A kind not handled above gets an empty widget, because the constructor uses the result
    // without a null check.
    return new QWidget(this);
}

QWidget* CDialogWindow::Control(int id) const {
    // When several controls share an id, the first in the template is found.
    for (const auto& [controlId, widget] : m_controls) {
        if (controlId == id) {
            return widget;
        }
    }
    return nullptr;
}

void CDialogWindow::FocusFirstTabStop() {
    if (m_firstTabStop != nullptr) {
        m_firstTabStop->setFocus(Qt::OtherFocusReason);
    }
}

void CDialogWindow::SendCommand(int id, unsigned code) {
    // The id goes into the low 16 bits and the code above them: id 5 with code 1 is 0x10005. An id
    // of -1 arrives as 0xFFFF.
    m_owner.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), code), 0);
}

bool CDialogWindow::event(QEvent* event) {
    // Queued messages are tried first; an event taken as one does not reach QDialog.
    return DispatchQueuedMessage(event) || QDialog::event(event);
}

void CDialogWindow::reject() {
    // Qt calls reject when the title bar's close button is used. The base version is not called,
    // so the dialog stays open until the owner ends it.
    SendCommand(IDCANCEL, BN_CLICKED);
}

void CDialogWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused push button takes Enter itself; elsewhere it is the dialog's OK.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            // The click runs the button's own connection, so Enter on a focused Cancel button
            // sends that button's id, not IDOK.
            button->click();
        } else {
            SendCommand(IDOK, BN_CLICKED);
        }
        return;
    case Qt::Key_Escape:
        reject();
        return;

    default:
        QDialog::keyPressEvent(event);
    }
}

namespace {

QColor ToQColor(COLORREF color) {
    // A COLORREF keeps red in the lowest byte: 0xFF8000 is red 0, green 128 and blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

COLORREF ToColorRef(const QColor& color) {
    return RGB(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
               static_cast<std::uint8_t>(color.blue()));
}

} // namespace

// Asks the owner once for the colours of each label, edit and list box, and stores the answers in
// the widgets' palettes. Painting does not ask again, so colours that change later need another
// call.
void CDialogWindow::ApplyControlColours() {
    for (const auto& [kind, widget] : m_kinds) {
        UINT ctlColor = 0;
        QPalette::ColorRole text = QPalette::Text;
        QPalette::ColorRole background = QPalette::Base;
        switch (kind) {
        case ControlKind::Static:
            ctlColor = CTLCOLOR_STATIC;
            text = QPalette::WindowText;
            background = QPalette::Window;
            break;
        case ControlKind::Edit:
            ctlColor = CTLCOLOR_EDIT;
            break;
        case ControlKind::ListBox:
            ctlColor = CTLCOLOR_LISTBOX;
            break;
        default:
            continue; // push buttons, combo boxes and icons are drawn in the system's colours
        }
        QPalette palette = widget->palette();
        // This context has no painter and only carries colours. It starts with the widget's own,
        // so a handler that sets nothing leaves the look unchanged.
        CDC dc;
        dc.SetTextColor(ToColorRef(palette.color(text)));
        dc.SetBkColor(ToColorRef(palette.color(background)));
        CWnd control;
        control.Attach(widget);
        // The request and what it points to are locals, so a handler must not keep them after the
        // message returns.
        CtlColorRequest request{&dc, &control, ctlColor};
        const auto brush = reinterpret_cast<HBRUSH>(
            m_owner.SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(&request), 0));
        palette.setColor(text, ToQColor(dc.GetTextColor()));
        // A transparent background mode leaves the palette's background alone unless a brush is
        // returned.
        if (dc.GetBkMode() == OPAQUE) {
            palette.setColor(background, ToQColor(dc.GetBkColor()));
        }
        // The brush comes last and wins over the background colour. Null means no brush, which
        // keeps it apart from a black one.
        if (brush != nullptr) {
            palette.setColor(background, ToQColor(BrushColor(brush)));
        }
        widget->setPalette(palette);
    }
}

void CDialogWindow::paintEvent(QPaintEvent* event) {
    // Kept for the length of the message, so that PaintDefault can use it when the owner passes
    // WM_PAINT on to DefWindowProc. Outside a paint it is null, and PaintDefault does nothing.
    m_pPaintEvent = event;
    m_owner.SendMessage(WM_PAINT, 0, 0);
    m_pPaintEvent = nullptr;
}

void CDialogWindow::PaintDefault() {
    if (m_pPaintEvent != nullptr) {
        QDialog::paintEvent(m_pPaintEvent);
    }
}

void CDialogWindow::EraseBackground(CDC& dc) {
    if (dc.Painter() != nullptr) {
        // Fills the whole client area with the same palette role that the labels take as
        // background.
        dc.Painter()->fillRect(rect(), palette().brush(QPalette::Window));
    }
}

void CDialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    ShowSystemMenu(event->globalPos());
}

void CDialogWindow::ShowSystemMenu(const QPoint& globalPos) {
    const CMenu* systemMenu = m_owner.GetSystemMenu(FALSE);
    if (systemMenu == nullptr) {
        return;
    }
    QMenu menu(this);
    for (const CMenu::Item& item : systemMenu->Items()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(ToQString(item.text));
            action->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
            if ((item.flags & MF_CHECKED) != 0) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
    QAction* chosen = nullptr;
    connect(&menu, &QMenu::triggered, this, [&chosen](QAction* action) { chosen = action; });
    menu.exec(globalPos);
    if (chosen != nullptr) {
        m_owner.SendMessage(WM_SYSCOMMAND, static_cast<WPARAM>(chosen->data().toULongLong()), 0);
    }
}
