// Painting on request: a window shown a moment ago is painted with its
// controls before RedrawWindow returns, and only when it is asked to be.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <map>

#include "standin/user32/window_registry.h"
#include "standin_support.h"

namespace {

// Counts the paint events each watched widget receives.
class PaintCounter final : public QObject {
public:
    void Watch(HWND window) { standin::WidgetOf(window)->installEventFilter(this); }
    int Of(HWND window) const {
        const auto found = Paints.find(standin::WidgetOf(window));
        return found == Paints.end() ? 0 : found->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints[watched];
        return false;
    }

private:
    std::map<const QObject*, int> Paints;
};

constexpr UINT PaintNow = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;

using PaintingTest = StandInTest;

TEST_F(PaintingTest, AWindowShownAMomentAgoIsPaintedWithItsControlsBeforeTheCallReturns) {
    HWND frame = CreateFrame();
    HWND label = CreateControl(frame, "STATIC", "Fertig", 0, 1);
    HWND button = CreateControl(frame, "BUTTON", "&Start", 0, 3, 100);
    seam::ProcessPendingMessages();
    ShowWindow(frame, SW_HIDE);
    seam::ProcessPendingMessages();
    ShowWindow(frame, SW_SHOWNORMAL);
    PaintCounter paints;
    for (HWND window : {frame, label, button}) paints.Watch(window);
    EXPECT_EQ(RedrawWindow(frame, nullptr, nullptr, PaintNow), TRUE);
    EXPECT_TRUE(standin::WidgetOf(frame)->windowHandle()->isExposed());
    for (HWND window : {frame, label, button}) EXPECT_GE(paints.Of(window), 1) << seam::DescribeWindow(window).ClassName;

    // Shown and exposed already: a new text is painted in the call too.
    const int before = paints.Of(label);
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("weiter"));
    EXPECT_EQ(RedrawWindow(frame, nullptr, nullptr, PaintNow), TRUE);
    EXPECT_GT(paints.Of(label), before);
}

TEST_F(PaintingTest, WithoutUpdateNowOrWhileHiddenNothingIsPaintedInTheCall) {
    HWND frame = CreateFrame();
    seam::ProcessPendingMessages();
    PaintCounter paints;
    paints.Watch(frame);
    EXPECT_EQ(RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE), TRUE);
    EXPECT_EQ(paints.Of(frame), 0);
    // What was invalidated is painted by the message loop.
    seam::ProcessPendingMessages();
    EXPECT_GE(paints.Of(frame), 1);

    ShowWindow(frame, SW_HIDE);
    const int before = paints.Of(frame);
    EXPECT_EQ(RedrawWindow(frame, nullptr, nullptr, PaintNow), TRUE);
    EXPECT_EQ(paints.Of(frame), before);
}

}  // namespace
