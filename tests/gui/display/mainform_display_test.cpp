#include "display.h"
#include "hintarea.h"
#include "mainformfixture.h"
#include "progressbar.h"
#include "waitfor.h"

#include <QLabel>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class WindowOnScreen : public MainFormFixture
{
protected:
    // The window as a user first meets it, framed by the window manager.
    void showWindow()
    {
        start();
        m_form->show();
        ASSERT_TRUE(waitForFramed(*m_form));
    }

    // Makes the window as small as it allows, as a user dragging its corner would.
    void shrinkToMinimum()
    {
        const QSize smallest = m_form->minimumSize();
        m_form->resize(smallest);
        ASSERT_TRUE(waitFor([&] { return m_form->size() == smallest; }, 5000))
            << "the window manager kept " << m_form->width() << " x " << m_form->height();
        ASSERT_TRUE(waitForRepaint(*m_form));
    }

    void maximise()
    {
        const QSize before = m_form->size();
        m_form->showMaximized();
        // The window manager announces the state and the new size apart.
        ASSERT_TRUE(waitFor([&] { return m_form->isMaximized() && m_form->size() != before; }, 5000));
        ASSERT_TRUE(waitForRepaint(*m_form));
    }

    // Every line of the hint and the progress bar can be seen on the screen, inside the window's
    // frame: the hint's last line shows when the hint is scrolled to its end, where it scrolls.
    void expectHintAndProgressBarOnScreen(const QString &shot)
    {
        MainFormTestAccess f = form();
        const QRect area = m_form->screen()->availableGeometry();
        const QRect window = m_form->geometry();
        EXPECT_TRUE(area.contains(frameOnScreen(*m_form))) << "the frame is on the screen";

        const QRect bar(f.PB()->mapToGlobal(QPoint(0, 0)), f.PB()->size());
        EXPECT_TRUE(window.contains(bar) && area.contains(bar)) << "the progress bar at " << bar.y() << " to "
                                                                << bar.bottom() << " in a window ending at "
                                                                << window.bottom();

        QLabel *hint = f.hintLabel();
        QScrollBar *scrollBar = f.hintArea()->verticalScrollBar();
        if (scrollBar->isVisible()) {
            scrollBar->setValue(scrollBar->maximum());
            ASSERT_TRUE(waitForRepaint(*m_form));
        }
        // Where the text ends inside the label, its last line above that.
        const int textEnd = hint->heightForWidth(hint->width()) - hint->contentsMargins().bottom();
        const int lineSpacing = hint->fontMetrics().lineSpacing();
        const QRect visible = hint->visibleRegion().boundingRect();
        const QRect visibleOnScreen(hint->mapToGlobal(visible.topLeft()), visible.size());
        EXPECT_TRUE(window.contains(visibleOnScreen) && area.contains(visibleOnScreen));
        EXPECT_GE(visible.bottom(), textEnd - 1) << "the hint shows " << visible.height() << " of the "
                                                 << textEnd << " pixels its text needs";

        // On the screen: the lowest row of text lies in the last line's place.
        const QImage shown = grabScreen(visibleOnScreen);
        saveShot(grabScreen(frameOnScreen(*m_form)), shot);
        int lowestText = -1;
        for (int y = 0; y < shown.height(); ++y) {
            if (darkPixels(shown, QRect(0, y, shown.width() - 20, 1)) > 0)
                lowestText = y;
        }
        EXPECT_GE(visible.top() + lowestText, textEnd - lineSpacing)
            << "the last line of text on the screen ends at " << visible.top() + lowestText << "; the text ends at "
            << textEnd;
    }
};

} // namespace

TEST_F(WindowOnScreen, TheWholeHintAndTheProgressBarShowAtTheSmallestSize)
{
    showWindow();
    shrinkToMinimum();
    expectHintAndProgressBarOnScreen(QStringLiteral("mainwindow-minimum"));
}

TEST_F(WindowOnScreen, TheWholeHintAndTheProgressBarShowAtOneAndAHalfTimesScale)
{
    showWindow();
    ASSERT_DOUBLE_EQ(m_form->devicePixelRatio(), 1.5) << "run with QT_SCALE_FACTOR=1.5";
    shrinkToMinimum();
    expectHintAndProgressBarOnScreen(QStringLiteral("mainwindow-scaled-minimum"));
    maximise();
    expectHintAndProgressBarOnScreen(QStringLiteral("mainwindow-scaled-maximised"));
}
