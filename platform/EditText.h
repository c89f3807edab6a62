#pragma once

#include <functional>
#include <string>

class QPlainTextEdit;

// A multi-line edit's text as an edit control gives it: its lines separated by CR LF, every
// other character as the edit holds it. UI thread only.

// The whole text at once.
void ReadEditText(const QPlainTextEdit& edit, std::u16string& text);

// The text a piece at a time, fnBetween run between two pieces; it may dispatch messages,
// as long as no user input reaches the edit. Should the text change all the same, the
// reading starts over once, without pausing. False when fnBetween returned false; text is
// then incomplete.
bool ReadEditTextInPieces(QPlainTextEdit& edit, std::u16string& text,
                          const std::function<bool()>& fnBetween);
