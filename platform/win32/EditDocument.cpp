#include "platform/EditDocument.h"

#include "platform/Wnd.h"

// An edit control lays its text out itself, as it shows it: there is nothing to prepare on
// the worker, and putting the text in is SetWindowText.
struct CEditDocument::Impl {};

CEditDocument::CEditDocument(const CWnd&) : m_impl(std::make_unique<Impl>()) {}

CEditDocument::~CEditDocument() = default;

bool CEditDocument::Build(std::u16string_view, std::stop_token stop) {
    return !stop.stop_requested();
}

void CEditDocument::Show(CWnd& edit, const std::u16string& text) {
    edit.SetWindowText(text);
}
