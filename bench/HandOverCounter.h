#pragma once

#include <QObject>

#include <cstdint>

class QWidget;

// Counts the messages that worker threads hand to a window: each arrives as one event of
// an application-defined type, and in a flood every one of them is an input report.
class CHandOverCounter : public QObject {
public:
    explicit CHandOverCounter(QWidget* window);
    ~CHandOverCounter() override;
    CHandOverCounter(const CHandOverCounter&) = delete;
    CHandOverCounter& operator=(const CHandOverCounter&) = delete;

    std::uint64_t Count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::uint64_t m_count = 0;
};
