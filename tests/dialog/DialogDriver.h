#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The program's main dialog, and what a user does with it and sees of it, by the controls'
// identifiers in res/Resource.h, for tests that hold on every front end: each system's
// window layer has a driver of its own behind this header, which acts on the controls as
// that system delivers a user's input (a click arrives as BN_CLICKED, a choice in a combo
// box as CBN_SELCHANGE) and reads them as a tool that inspects the window would. The
// header names no type of the program's or of a window system's, so that the cases that
// use it build unchanged on every system.
//
// Everything here runs on the UI thread: the actions from inside the dialog's modal loop,
// that is from RunModal's steps or from an action given to After.
class CDialogDriver {
public:
    // A message box that the driver answered.
    struct AnsweredBox {
        std::u16string strCaption;
        std::u16string strText;
    };

    // How a user closes the dialog.
    enum class CloseWay {
        CloseButton,    // a click on the Close button (IDCANCEL)
        Escape,         // the Escape key
        WindowCloseBox, // the window frame's close box
    };

    // Makes the main dialog, not yet shown. From now on the driver answers every message box
    // of the dialog's with OK, or Yes where the box asks a question, and keeps what each said.
    CDialogDriver();
    ~CDialogDriver();
    CDialogDriver(const CDialogDriver&) = delete;
    CDialogDriver& operator=(const CDialogDriver&) = delete;

    // Runs the dialog modally and calls steps from inside its modal loop, once the dialog is
    // the active window; then ends the dialog with IDCANCEL unless it has ended. Returns
    // DoModal's result.
    long long RunModal(const std::function<void()>& steps);
    // Runs action from the modal loop once delay has passed, for what a user does while a
    // handler waits in a loop of its own; the action is dropped if the driver goes first.
    void After(std::chrono::milliseconds delay, std::function<void()> action);
    // Dispatches messages until pred holds or the timeout passes; returns pred's last value.
    bool PumpUntil(const std::function<bool()>& pred,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Dispatches messages for the whole time.
    void Pump(std::chrono::milliseconds time);

    // A click on a button; returns once its handler has returned.
    void Click(int nId);
    // Chooses the item of a combo box by its index, as a user picks it from the open list.
    void ChooseComboItem(int nId, int nIndex);
    std::vector<std::u16string> ComboItems(int nId);
    // The selected item's index, -1 for none.
    int ComboSelection(int nId);
    // A button's caption or an edit box's text; an edit box's line breaks are "\r\n".
    std::u16string Text(int nId);
    // Puts text into an edit box as a user's paste would replace its content.
    void SetText(int nId, const std::u16string& text);
    // Selects an edit box's characters from nFrom to nTo, and reads its selection back
    // ({caret, caret} when nothing is selected), as positions within its first line,
    // where every system counts alike.
    void Select(int nId, int nFrom, int nTo);
    std::pair<int, int> Selection(int nId);
    bool IsEnabled(int nId);

    // The RX list's rows as the list shows them, and the selected row's index (-1: none).
    std::vector<std::u16string> RxRows();
    int RxSelection();
    // Opens the RX list's context menu and chooses the item with this command identifier
    // (ID_RX_COPY, ID_RX_COPY_ALL, ID_RX_SAVE_AS, ID_RX_RECORD, ID_RX_STOP_RECORDING); throws
    // when the menu has no such item; returns once the command's handler has.
    void ChooseRxMenuItem(int nCommand);
    // An item of a menu as it shows: its text up to a tab (after which a shortcut is
    // written), whether it can be chosen, and whether it has a check mark.
    struct MenuItem {
        std::u16string strText;
        bool bEnabled = true;
        bool bChecked = false;
    };
    // The RX list's context menu's items, separators left out, as they show once a right
    // click on the list has opened it; then closes it with Escape.
    std::vector<MenuItem> RxMenuItems();
    // The items of the dialog's system menu, separators left out, as they show.
    std::vector<MenuItem> SystemMenuItems();
    // Chooses the item with this command identifier from the system menu, as a user does;
    // returns once its handler has.
    void ChooseSystemMenuItem(unsigned nCommand);

    // The clipboard's text, its lines ended by LF as the program makes them: Windows'
    // clipboard carries them ended by CR LF.
    std::u16string ClipboardText();

    // Answers the next file dialog of the dialog's: picks strPath, or cancels when it is
    // empty. nFilter chooses the type of file by its place in the dialog's list before the
    // pick, -1 leaving the one the dialog shows first. afterPicking runs once the name has
    // been confirmed, before the program goes on with it.
    void AnswerNextFileDialog(std::string strPath, int nFilter = -1,
                              std::function<void()> afterPicking = {});
    // Whether the last file dialog answered has been shown and answered.
    bool FileDialogAnswered();

    // Every message box answered so far, in order.
    std::vector<AnsweredBox> MessageBoxes();
    // Just the texts, which is what most checks need.
    std::vector<std::u16string> MessageTexts();

    // The boxes a user opens over the dialog, each of which runs a loop of its own.
    enum class Box {
        About,    // the About box, chosen from the system menu
        RxMenu,   // the RX list's context menu, by a right click on the list
        OpenFile, // Open File's file dialog
    };
    // Opens the box as a user does and leaves it open for hold, while the dialog's work goes
    // on beneath it; then closes it as a user who only looked: the About box with OK, the
    // menu with Escape, the file dialog with Cancel. fnOpened runs from inside the box's own
    // loop once the box shows, fnClosing from there just before it closes. Returns once the
    // box has closed and what opened it has returned; false when no box showed.
    bool HoldBox(Box box, std::chrono::milliseconds hold, const std::function<void()>& fnOpened,
                 const std::function<void()>& fnClosing);

    // The keys of a dialog's keyboard use.
    enum class Key { Space, Enter, Tab };
    // Moves the keyboard focus to the control, as Tab onto it does.
    void Focus(int nId);
    // A key's press and release, where the system delivers them: to the control with the
    // focus, through the dialog's navigation, or to the dialog when no control has it.
    // Returns once what the key started has returned, a click's handler for instance.
    void PressKey(Key key);
    // The control with the keyboard focus; 0 when no control of the dialog has it.
    int FocusedControl();

    void Close(CloseWay way);
    // Whether the dialog's window is shown.
    bool IsOpen();
    // The dialog window's title, as the window manager shows it.
    std::u16string Title();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
