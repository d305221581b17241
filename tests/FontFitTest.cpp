// One program's main window with a single Japanese font installed (the
// folders in FT_FONT_DIRS, through a fontconfig file of its own): every menu
// of the bar is on it, and no button or label caption is cut off.
#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "common/UnitApplication.h"
#include "tests/SkipOrFail.h"
#include FT_FORM_HEADER

namespace {

QString Where(const QWidget* widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

} // namespace

class FontFitTest : public QObject {
    Q_OBJECT

public:
    explicit FontFitTest(QString family) : FFamily(std::move(family)) {}

private slots:
    void initTestCase();
    void MenusAndCaptionsFit();

private:
    QString FFamily;
};

void FontFitTest::initTestCase()
{
    if (FFamily.isEmpty()) {
        FT_QSKIP_OR_FAIL("the Japanese font of this run is not installed");
    }
}

void FontFitTest::MenusAndCaptionsFit()
{
    TFormMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(50);
    qInfo() << "font" << FFamily;

    const QList<QMenuBar*> bars = form.findChildren<QMenuBar*>();
    QCOMPARE(bars.size(), 1);
    QMenuBar* bar = bars.constFirst();
    QCOMPARE(bar->pos(), QPoint(0, 0));
    QVERIFY2(QFontInfo(bar->font()).family() == FFamily, qPrintable(QFontInfo(bar->font()).family()));
    for (QAction* menu : bar->actions()) {
        const QRect item = bar->actionGeometry(menu);
        QVERIFY2(!item.isEmpty() && bar->rect().contains(item), qPrintable(menu->text()));
    }
    for (const QToolButton* overflow : bar->findChildren<QToolButton*>()) {
        QVERIFY2(!overflow->isVisible(), "the menu bar shows its overflow arrow");
    }

    // The controls below the bar keep their places and are not covered.
    for (const QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != bar && control->isVisible() && control->y() < 40) {
            QVERIFY2(control->y() >= bar->height(), qPrintable(Where(control)));
        }
    }
    for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() || bar->isAncestorOf(button)) {
            continue;
        }
        // Picture, gap and caption inside the frame, where the style draws
        // them (its size hint pads more than the stated sizes leave).
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        QRect inside = button->rect().adjusted(frame, frame, -frame, -frame);
        if (qobject_cast<const QPushButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        }
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const bool picture = !button->icon().isNull();
        const QSize needed(text.width() + (picture ? button->iconSize().width() + 4 : 0),
            std::max(text.height(), picture ? button->iconSize().height() : 0));
        qInfo() << Where(button) << button->text() << needed << inside.size();
        QVERIFY2(needed.width() <= inside.width() && needed.height() <= inside.height(),
            qPrintable(QStringLiteral("%1 \"%2\" needs %3 × %4, has %5 × %6")
                           .arg(Where(button), button->text())
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(inside.width())
                           .arg(inside.height())));
    }
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull()) {
            continue;
        }
        // The line may be taller than the stated 13 pixels (Noto's is 16);
        // what counts is that the drawn glyphs stay inside: draw the text as
        // the label does, unclipped, with room around, and look for ink there.
        constexpr int margin = 6;
        QImage image(label->size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setFont(label->font());
            painter.drawText(QRect(QPoint(margin, margin), label->size()), int(label->alignment()), label->text());
        }
        const QRect inside(QPoint(margin, margin), label->size());
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                outside += !inside.contains(x, y) && qAlpha(image.pixel(x, y)) > 0;
            }
        }
        qInfo() << Where(label) << label->text() << label->size() << "ink outside" << outside;
        QVERIFY2(outside == 0,
            qPrintable(QStringLiteral("%1 \"%2\": %3 pixels of ink outside %4 × %5")
                           .arg(Where(label), label->text())
                           .arg(outside)
                           .arg(label->width())
                           .arg(label->height())));
    }
}

int main(int argc, char** argv)
{
    // Fontconfig reads its configuration once, before the first window.
    QTemporaryDir temp;
    QByteArray dirs;
    bool installed = true;
    // The Japanese font's folder first; Latin fonts may stand beside it.
    const QStringList fontDirs = qEnvironmentVariable("FT_FONT_DIRS").split(u':', Qt::SkipEmptyParts);
    for (const QString& dir : fontDirs) {
        installed = installed && (dir != fontDirs.constFirst() || QFileInfo(dir).isDir());
        dirs += "<dir>" + dir.toUtf8() + "</dir>";
    }
    QFile config(temp.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly)
        || config.write("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>" + dirs
               + "<cachedir>" + temp.filePath(QStringLiteral("cache")).toUtf8()
               + "</cachedir><include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>")
            < 0) {
        return 1;
    }
    config.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral(FT_FORM_TITLE));
    application.setQuitOnLastWindowClosed(false);
    FontFitTest test(installed ? qEnvironmentVariable("FT_FONT_FAMILY") : QString());
    return QTest::qExec(&test, argc, argv);
}

#include "FontFitTest.moc"
