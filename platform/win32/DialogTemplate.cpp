#include "platform/win32/DialogTemplate.h"

#include "res/WinDefs.h"

#include <string_view>

namespace {

// The predefined window classes of the dialog manager, by their atoms.
WORD ClassAtom(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
        return 0x0080;
    case ControlKind::Edit:
        return 0x0081;
    case ControlKind::Static:
    case ControlKind::Icon:
        return 0x0082;
    case ControlKind::ListBox:
        return 0x0083;
    case ControlKind::ComboBox:
        return 0x0085;
    }
    return 0x0082;
}

class CTemplateWriter {
public:
    void Word(WORD value) { m_words.push_back(value); }
    void Dword(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Short(int value) { Word(static_cast<WORD>(static_cast<short>(value))); }
    void Text(std::u16string_view text) {
        for (char16_t c : text) {
            Word(static_cast<WORD>(c));
        }
        Word(0);
    }
    // Items start on a DWORD boundary.
    void AlignDword() {
        if (m_words.size() % 2 != 0) {
            Word(0);
        }
    }
    std::vector<WORD> Take() { return std::move(m_words); }

private:
    std::vector<WORD> m_words;
};

} // namespace

DWORD ControlStyle(const DialogControl& control) {
    DWORD style = control.style;
    if (control.kind == ControlKind::ListBox) {
        style &= ~static_cast<DWORD>(LBS_HASSTRINGS | LBS_SORT | LBS_OWNERDRAWVARIABLE);
        style |= LBS_OWNERDRAWFIXED | LBS_NODATA;
    }
    // A multi-line edit box without ES_AUTOVSCROLL refuses typing and pastes beyond the
    // lines it shows: the TX box takes a text of any length and scrolls to the caret.
    if (control.kind == ControlKind::Edit && (style & ES_MULTILINE) != 0) {
        style |= ES_AUTOVSCROLL;
    }
    // A label wraps at a space when its text is wider than the label, and in a label one
    // line tall (a line is 8 dialog units) the words after it fall out of sight: "Stop
    // Bits:" showed as "Stop". Such a label is cut at its edge instead, as on Linux.
    if (control.kind == ControlKind::Static && (style & SS_TYPEMASK) == SS_LEFT &&
        control.cy < 16) {
        style |= SS_LEFTNOWORDWRAP;
    }
    return style;
}

std::vector<WORD> BuildDialogTemplate(const DialogTemplate& dialogTemplate) {
    CTemplateWriter out;
    // DLGTEMPLATEEX: version 1, signature 0xFFFF, help id, styles, item count, position.
    out.Word(1);
    out.Word(0xFFFF);
    out.Dword(0);
    out.Dword(dialogTemplate.exStyle);
    out.Dword(dialogTemplate.style | DS_SETFONT);
    out.Word(static_cast<WORD>(dialogTemplate.controls.size()));
    out.Short(dialogTemplate.x);
    out.Short(dialogTemplate.y);
    out.Short(dialogTemplate.cx);
    out.Short(dialogTemplate.cy);
    out.Word(0); // no menu
    out.Word(0); // the dialog class
    out.Text(dialogTemplate.caption);
    const DialogFont& font = dialogTemplate.font;
    out.Word(static_cast<WORD>(font.pointSize));
    out.Word(static_cast<WORD>(font.weight));
    out.Word(static_cast<WORD>((font.italic ? 1 : 0) | (font.charset << 8)));
    out.Text(font.faceName);

    for (const DialogControl& control : dialogTemplate.controls) {
        // DLGITEMTEMPLATEEX.
        out.AlignDword();
        out.Dword(0);
        out.Dword(control.exStyle);
        out.Dword(ControlStyle(control));
        out.Short(control.x);
        out.Short(control.y);
        out.Short(control.cx);
        out.Short(control.cy);
        out.Dword(static_cast<DWORD>(control.id));
        out.Word(0xFFFF);
        out.Word(ClassAtom(control.kind));
        // An icon control gets its icon from the layer once it exists, not by a resource
        // name, so that it shows the same icon in every module that links the layer.
        out.Text(control.kind == ControlKind::Icon ? std::u16string_view() : control.text);
        out.Word(0); // no creation data
    }
    return out.Take();
}
