#pragma once

#include <functional>
#include <vector>

// Undoes the steps of a set-up in the reverse order of their doing, on every path: each
// step that succeeded pushes its undo. An undo must not throw.
class CUndoStack {
public:
    CUndoStack() = default;
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;
    ~CUndoStack() { UndoAll(); }

    void Push(std::function<void()> fnUndo) { m_vUndo.push_back(std::move(fnUndo)); }
    void UndoAll();

private:
    std::vector<std::function<void()>> m_vUndo;
};
