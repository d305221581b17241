/*
 * Tests the about dialog TFormAboutBox and the ShowAboutBox entry point. It checks the texts read
 * from a probe program's version information, the fixed layout, the choice of icon and the
 * keyboard behaviour. It also checks that each ShowAboutBox call builds, runs and destroys its own
 * dialog, or throws when the version information is missing. Checks on a modal dialog are queued
 * with a zero-delay QTimer, so they run inside the modal event loop, and they end by pressing OK.
 */
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "common/UnitFormAboutBox.h"
#include "core/Exception.h"
#include "core/Utf.h"
#include "tests/FormTestSupport.h"

namespace {

// Probe programs are named by UTF-8 path macros, and the dialog takes the path as UTF-16.
std::u16string Probe(const char* path) { return Utf8ToUtf16(path); }

// A solid 16 x 16 icon, so one pixel's colour shows which icon the dialog used.
QIcon FilledIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The dialog's parts, found by their names.
struct TAboutParts {
    explicit TAboutParts(const QObject* box)
        : Panel1(Part<QFrame>(box, "Panel1")), ProgramIcon(Part<QLabel>(box, "ProgramIcon")),
          ProductName(Part<QLabel>(box, "ProductName")), Version(Part<QLabel>(box, "Version")),
          Copyright(Part<QLabel>(box, "Copyright")), Comments(Part<QLabel>(box, "Comments")),
          OKButton(Part<QPushButton>(box, "OKButton"))
    {
    }

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton;
};

// Runs check on the modal dialog once the modal loop is up, then presses its
// OK button.
void WhenModal(const std::function<void(TFormAboutBox*)>& check)
{
    QTimer::singleShot(0, [check] {
        // The dialog is found as the application's active modal widget, and a failed cast is
        // recorded by QVERIFY.
        auto* box = qobject_cast<TFormAboutBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        check(box);
        QTest::mouseClick(TAboutParts(box).OKButton, Qt::LeftButton);
    });
}

} // namespace

class TestFormAboutBox : public QObject {
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("comments");
        // Each row gives the probe program, the title passed in, and the version and comment texts
        // expected from that program's version information.
        QTest::newRow("tervano") << FT_PROBE_TERVANO << "Tervano" << "バージョン 0.0.2.0" << "フォルダーを開きます。";
        QTest::newRow("quistel") << FT_PROBE_QUISTEL << "Quistel" << "バージョン 0.1.0.0" << "フォルダーを削除します。";
        // The label shows the title it is given, never the resource's ProductName.
        QTest::newRow("other title") << FT_PROBE_TERVANO << "Another Title" << "バージョン 0.0.2.0"
                                     << "フォルダーを開きます。";
    }
    void texts()
    {
        QFETCH(QString, program);
        QFETCH(QString, title);
        const TFormAboutBox box(nullptr, title, QIcon(), program.toStdU16String());
        const TAboutParts parts(&box);
        QCOMPARE(parts.ProductName->text(), title);
        QFETCH(QString, version);
        QCOMPARE(parts.Version->text(), version);
        QCOMPARE(parts.Copyright->text(), QStringLiteral("(C) Folder Tools Project"));
        QFETCH(QString, comments);
        QCOMPARE(parts.Comments->text(), comments);
        // The labels above the comment grow to their text.
        for (const QLabel* label : { parts.ProductName, parts.Version, parts.Copyright }) {
            QCOMPARE(label->width(), label->sizeHint().width());
        }
    }

    void layout()
    {
        TFormAboutBox box(nullptr, QStringLiteral("Tervano"), QIcon(), Probe(FT_PROBE_TERVANO));
        const TAboutParts parts(&box);
        QCOMPARE(box.objectName(), QStringLiteral("FormAboutBox"));
        QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
        // The dialog has a fixed size of 273 x 195, and equal minimum and maximum sizes keep it
        // from being resized.
        QCOMPARE(box.size(), QSize(273, 195));
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(box.font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(box.font().pixelSize(), 12);

        QCOMPARE(parts.Panel1->parentWidget(), &box);
        // The icon and the labels are children of Panel1, so their coordinates are relative to it.
        QCOMPARE(parts.Panel1->geometry(), QRect(7, 7, 258, 148));
        QCOMPARE(parts.Panel1->frameShape(), QFrame::Box);
        QCOMPARE(parts.Panel1->frameShadow(), QFrame::Sunken);
        QCOMPARE(parts.ProgramIcon->parentWidget(), parts.Panel1);
        QCOMPARE(parts.ProgramIcon->geometry(), QRect(7, 7, 48, 48));
        QVERIFY(parts.ProgramIcon->hasScaledContents());
        QCOMPARE(parts.ProductName->pos(), QPoint(65, 15));
        QCOMPARE(parts.Version->pos(), QPoint(65, 33));
        QCOMPARE(parts.Copyright->pos(), QPoint(65, 56));
        QCOMPARE(parts.Comments->geometry(), QRect(7, 95, 242, 42));
        QVERIFY(parts.Comments->wordWrap());
        for (const QLabel* label : { parts.ProductName, parts.Version, parts.Copyright, parts.Comments }) {
            QCOMPARE(label->parentWidget(), parts.Panel1);
        }
        QCOMPARE(parts.OKButton->parentWidget(), &box);
        QCOMPARE(parts.OKButton->geometry(), QRect(102, 165, 69, 23));
        QCOMPARE(parts.OKButton->text(), QStringLiteral("OK"));
        QVERIFY(parts.OKButton->isDefault());

        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Centred on the screen, give or take the window frame, which is not
        // known before the window is shown.
        const QPoint screen = box.screen()->geometry().center();
        const QRect frame = box.frameGeometry();
        // The frame's centre may be off the screen's centre by the frame's extra width or height
        // plus one pixel; a frame 8 pixels wider than the dialog allows 9.
        QVERIFY(qAbs(frame.center().x() - screen.x()) <= frame.width() - box.width() + 1);
        QVERIFY(qAbs(frame.center().y() - screen.y()) <= frame.height() - box.height() + 1);
    }

    void longCommentIsClipped()
    {
        TFormAboutBox box(nullptr, QStringLiteral("Tervano"), QIcon(), Probe(FT_PROBE_TERVANO));
        const TAboutParts parts(&box);
        // The height of one line of the short comment at the label's width is used as the unit.
        const int oneLine = parts.Comments->heightForWidth(242);
        parts.Comments->setText(QStringLiteral("フォルダーを開きます。").repeated(12));
        // The label keeps its 42-pixel height even though the text needs at least three lines, so
        // the rest of the text is clipped.
        QCOMPARE(parts.Comments->size(), QSize(242, 42));
        QVERIFY(parts.Comments->heightForWidth(242) > 42);
        QVERIFY(parts.Comments->heightForWidth(242) >= 3 * oneLine);
    }

    void icon()
    {
        const TFormAboutBox given(nullptr, QString(), FilledIcon(Qt::red), Probe(FT_PROBE_TERVANO));
        QCOMPARE(TAboutParts(&given).ProgramIcon->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

        // With no icon given, the application's window icon is used; it is reset afterwards so
        // later tests see no icon.
        QApplication::setWindowIcon(FilledIcon(Qt::blue));
        const TFormAboutBox fromApplication(nullptr, QString(), QIcon(), Probe(FT_PROBE_TERVANO));
        QCOMPARE(TAboutParts(&fromApplication).ProgramIcon->pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
        QApplication::setWindowIcon(QIcon());
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        // Enter triggers the default OK button, while Esc must leave the dialog open.
        QTest::newRow("Enter presses OK") << int(Qt::Key_Return);
        QTest::newRow("Esc does nothing") << int(Qt::Key_Escape);
    }
    void keys()
    {
        QFETCH(int, key);
        TFormAboutBox box(nullptr, QStringLiteral("Tervano"), QIcon(), Probe(FT_PROBE_TERVANO));
        const TAboutParts parts(&box);
        bool stillOpen = false;
        // The key is sent from inside the running modal loop, and if the dialog is still visible
        // afterwards OK is clicked so that exec returns.
        QTimer::singleShot(0, [&] {
            QTest::keyClick(&box, Qt::Key(key));
            stillOpen = box.isVisible();
            if (stillOpen) {
                QTest::mouseClick(parts.OKButton, Qt::LeftButton);
            }
        });
        // exec returns 1 in both rows, because the dialog is accepted through OK either way.
        QCOMPARE(box.exec(), 1);
        QCOMPARE(stillOpen, key == Qt::Key_Escape);
    }

    void eachOpeningBuildsItsOwnDialog()
    {
        QWidget owner;
        int destroyed = 0;
        // Two rounds show that each call builds a new dialog parented to the owner.
        for (int round = 0; round < 2; ++round) {
            WhenModal([&](TFormAboutBox* box) {
                QCOMPARE(box->parentWidget(), &owner);
                QCOMPARE(TAboutParts(box).ProductName->text(), QStringLiteral("Quistel"));
                QCOMPARE(TAboutParts(box).Version->text(), QStringLiteral("バージョン 0.1.0.0"));
                // Counting destruction shows the dialog is destroyed before ShowAboutBox returns,
                // leaving no child behind.
                connect(box, &QObject::destroyed, [&] { ++destroyed; });
            });
            ShowAboutBox(&owner, QStringLiteral("Quistel"), QIcon(), Probe(FT_PROBE_QUISTEL));
            QCOMPARE(destroyed, round + 1);
            QVERIFY(owner.findChildren<TFormAboutBox*>().isEmpty());
        }
    }

    void missingVersionInformationLeavesNoDialog()
    {
        QWidget owner;
        try {
            // The probe has no version information, so ShowAboutBox must throw Exception with this
            // message.
            ShowAboutBox(&owner, QStringLiteral("Tervano"), QIcon(), Probe(FT_PROBE_NONE));
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(QString::fromStdU16String(e.Message()), QStringLiteral("バージョン情報を取得できません"));
        }
        // The failure leaves no dialog behind, neither as the owner's child nor as an active modal
        // window.
        QVERIFY(owner.findChildren<QDialog*>().isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

// QTEST_MAIN supplies a main that creates the application object the widget tests need.
QTEST_MAIN(TestFormAboutBox)
#include "UnitFormAboutBoxTest.moc"
