/*
 * Checks TAnchorLayout, which places child widgets by a design rectangle and a set of anchors,
 * places them again when the client size changes, and stretches aligned bars across the full
 * width. Each data function supplies rows of anchors or alignment, client size and expected
 * geometry. The matching test builds a window at the design size, resizes and shows it, and
 * compares the geometry once the window is exposed. main creates the QApplication that every
 * widget needs.
 */
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include "common/UnitAnchors.h"

// The anchoring rule on a window designed at 200 x 100 with one control at
// (20, 30, 50, 10), resized to another client size.
class UnitAnchorsTest : public QObject {
    Q_OBJECT

private slots:
    void ControlFollowsItsAnchors_data();
    void ControlFollowsItsAnchors();
    void AlignedBarsSpanTheWidth_data();
    void AlignedBarsSpanTheWidth();
    void MenuBarStandsAboveTheClientArea();
};

namespace {

using A = TAnchorLayout;
const QSize Design(200, 100);
const QRect Control(20, 30, 50, 10);

} // namespace

void UnitAnchorsTest::ControlFollowsItsAnchors_data()
{
    QTest::addColumn<A::TAnchors>("anchors");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("expected");
    const QSize wider(260, 100);
    const QSize taller(200, 140);
    const QSize narrower(150, 80);
    // With only left and top anchored, or with no anchors, the control does not move whatever the
    // size.
    QTest::newRow("left top, wider: stays") << (A::AkLeft | A::AkTop) << wider << Control;
    QTest::newRow("left top, taller: stays") << (A::AkLeft | A::AkTop) << taller << Control;
    QTest::newRow("no anchors: stays") << A::TAnchors() << wider << Control;
    // An anchored edge keeps its design distance to the same window edge. The right gap is 200 -
    // (20 + 50) = 130, so at width 260 the control moves to x = 260 - 130 - 50 = 80, and at width
    // 150 to x = -30. With left and right both anchored the width becomes 260 - 20 - 130 = 110, or
    // 0 at width 150.
    QTest::newRow("top right, wider: keeps the right distance")
        << (A::AkTop | A::AkRight) << wider << QRect(80, 30, 50, 10);
    QTest::newRow("top right, narrower: keeps the right distance")
        << (A::AkTop | A::AkRight) << narrower << QRect(-30, 30, 50, 10);
    QTest::newRow("top right, taller: stays") << (A::AkTop | A::AkRight) << taller << Control;
    QTest::newRow("left top right, wider: stretches")
        << (A::AkLeft | A::AkTop | A::AkRight) << wider << QRect(20, 30, 110, 10);
    QTest::newRow("left top right, narrower: shrinks")
        << (A::AkLeft | A::AkTop | A::AkRight) << narrower << QRect(20, 30, 0, 10);
    // The bottom gap is 100 - 40 = 60, so at height 140 the top moves to 140 - 60 - 10 = 70, or
    // the height stretches to 140 - 30 - 60 = 50 when top is anchored too.
    QTest::newRow("left bottom, taller: keeps the bottom distance")
        << (A::AkLeft | A::AkBottom) << taller << QRect(20, 70, 50, 10);
    QTest::newRow("top bottom, taller: stretches") << (A::AkTop | A::AkBottom) << taller << QRect(20, 30, 50, 50);
    QTest::newRow("all four, wider and taller: stretches both ways")
        << (A::AkLeft | A::AkTop | A::AkRight | A::AkBottom) << QSize(260, 140) << QRect(20, 30, 110, 50);
    QTest::newRow("right bottom, wider and taller: moves both ways")
        << (A::AkRight | A::AkBottom) << QSize(260, 140) << QRect(80, 70, 50, 10);
}

void UnitAnchorsTest::ControlFollowsItsAnchors()
{
    QFETCH(A::TAnchors, anchors);
    QFETCH(QSize, client);
    QFETCH(QRect, expected);
    QWidget window;
    // The design size given here is what every control's distances are measured against.
    auto* layout = new TAnchorLayout(&window, Design);
    auto* control = new QWidget;
    layout->Place(control, Control, anchors);
    // Place sets the design rectangle at once, before any resize.
    QCOMPARE(control->geometry(), Control);
    QCOMPARE(layout->AnchorsOf(control), anchors);
    window.resize(client);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(control->geometry(), expected);
    // Back at the design size, the design rectangle again.
    window.resize(Design);
    // QTRY_COMPARE keeps processing events until the geometry matches or the wait times out,
    // because the resize of a shown window takes effect through events.
    QTRY_COMPARE(control->geometry(), Control);
}

void UnitAnchorsTest::AlignedBarsSpanTheWidth_data()
{
    QTest::addColumn<A::TAlign>("align");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("expected");
    // A bar spans the full width at height 22, and at the bottom its top is the client height
    // minus 22: 78 at height 100 and 118 at height 140.
    QTest::newRow("top at design size") << A::TAlign::Top << Design << QRect(0, 0, 200, 22);
    QTest::newRow("top, wider and taller") << A::TAlign::Top << QSize(260, 140) << QRect(0, 0, 260, 22);
    QTest::newRow("bottom at design size") << A::TAlign::Bottom << Design << QRect(0, 78, 200, 22);
    QTest::newRow("bottom, wider and taller") << A::TAlign::Bottom << QSize(260, 140) << QRect(0, 118, 260, 22);
}

void UnitAnchorsTest::AlignedBarsSpanTheWidth()
{
    QFETCH(A::TAlign, align);
    QFETCH(QSize, client);
    QFETCH(QRect, expected);
    QWidget window;
    auto* layout = new TAnchorLayout(&window, Design);
    auto* bar = new QWidget;
    layout->Align(bar, align, 22);
    QCOMPARE(layout->AlignOf(bar), align);
    window.resize(client);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->geometry(), expected);
}

void UnitAnchorsTest::MenuBarStandsAboveTheClientArea()
{
    QWidget window;
    auto* layout = new TAnchorLayout(&window, Design);
    auto* control = new QWidget;
    layout->Place(control, Control, A::AkTop | A::AkRight);
    auto* menuBar = new QMenuBar(&window);
    // A non-native menu bar stays inside the window, so its geometry can be checked.
    menuBar->setNativeMenuBar(false);
    menuBar->addMenu(QStringLiteral("&File"));
    layout->setMenuBar(menuBar);
    const int bar = menuBar->sizeHint().height();
    // The window is made taller by the bar's height, so the client area below the menu is 260 x
    // 100. The right-anchored control sits at x = 80, as in the wider row, and is moved down by
    // the bar's height.
    window.resize(260, 100 + bar);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(menuBar->geometry(), QRect(0, 0, 260, bar));
    QCOMPARE(control->geometry(), QRect(80, 30 + bar, 50, 10));
}

int main(int argc, char** argv)
{
    // qExec runs each private slot and calls its _data slot first for the rows; the .moc include
    // is needed because the Q_OBJECT class is declared in this .cpp.
    QApplication application(argc, argv);
    UnitAnchorsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UnitAnchorsTest.moc"
