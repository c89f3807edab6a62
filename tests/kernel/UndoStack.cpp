/*
 * Runs the undos last in, first out, until none is left.
 */
#include "tests/kernel/UndoStack.h"

void CUndoStack::UndoAll() {
    while (!m_vUndo.empty()) {
        // Taken off the stack before it runs, so no undo runs twice.
        const std::function<void()> fnUndo = std::move(m_vUndo.back());
        m_vUndo.pop_back();
        fnUndo();
    }
}
