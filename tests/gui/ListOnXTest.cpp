// A list's rows as the X server shows them must be the rows a painter paints: on xcb the
// viewport draws them with X requests, and QWidget::grab still goes through the painter.

#include "platform/qt/ListBoxWidget.h"
#include "rxlines/HexLine.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The window's pixels as the server holds them.
QImage ReadWindow(QWidget& widget) {
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* pConnection = pX11->connection();
    const xcb_get_image_cookie_t cookie = xcb_get_image(
        pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(widget.winId()), 0, 0,
        static_cast<std::uint16_t>(widget.width()), static_cast<std::uint16_t>(widget.height()),
        ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(pConnection, cookie, nullptr), &std::free);
    if (!reply) {
        return {};
    }
    const QImage view(xcb_get_image_data(reply.get()), widget.width(), widget.height(),
                      QImage::Format_RGB32);
    return view.copy();
}

std::u16string HexLine(int first, int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        AppendHexToken(text, static_cast<std::uint8_t>(first + i * 37));
    }
    return text;
}

struct Shown {
    const char* name;
    int nHexLines;
    // A line of other text after the hex lines, and then a last hex line.
    bool bOtherText;
    int nSelected;
};

class ListOnXTest : public testing::TestWithParam<Shown> {
protected:
    ListOnXTest() {
        auto* layout = new QVBoxLayout(&m_window);
        m_pList = new CListBoxWidget(&m_window);
        layout->addWidget(m_pList);
        m_window.resize(480, 300);
        m_window.move(0, 0);
    }

    QWidget m_window;
    CListBoxWidget* m_pList;
};

TEST_P(ListOnXTest, ServerShowsThePaintersRows) {
    const Shown& shown = GetParam();
    for (int i = 0; i < shown.nHexLines; ++i) {
        m_pList->AddString(HexLine(i, 32));
    }
    if (shown.bOtherText) {
        m_pList->AddString(u"not hex: \u00e9t\u00e9");
        m_pList->AddString(HexLine(200, 5));
    }
    m_pList->SetCurSel(shown.nSelected);
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    QWidget& viewport = *m_pList->viewport();
    // The refresh and the paints it asks for come on timers: a loaded machine may take a
    // while, so both are taken again until the window shows the rows or time is up.
    int nDiffering = -1;
    QPoint first(-1, -1);
    const bool bShown = QTest::qWaitFor(
        [&] {
            const QImage painted = viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage onServer = ReadWindow(viewport);
            if (onServer.size() != painted.size()) {
                return false;
            }
            nDiffering = 0;
            for (int y = 0; y < painted.height(); ++y) {
                for (int x = 0; x < painted.width(); ++x) {
                    if ((onServer.pixel(x, y) & 0xffffff) != (painted.pixel(x, y) & 0xffffff) &&
                        nDiffering++ == 0) {
                        first = QPoint(x, y);
                    }
                }
            }
            return nDiffering == 0;
        },
        10000);
    ASSERT_TRUE(viewport.testAttribute(Qt::WA_PaintOnScreen))
        << "the rows did not go to the server: the test compares nothing";
    EXPECT_TRUE(bShown) << nDiffering << " pixels differ, the first at " << first.x() << ","
                        << first.y();
}

const Shown kShown[] = {
    {"HexLinesScrolledToTheLastSelected", 60, false, 59},
    {"OtherTextAndAPartLineSelected", 4, true, 5},
    {"SelectionAtTheTopAndAnEmptyEnd", 3, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ListOnXTest, testing::ValuesIn(kShown),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
