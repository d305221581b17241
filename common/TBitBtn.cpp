#include "common/TBitBtn.h"

#include <QAction>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

TBitBtn::TBitBtn(QWidget* parent, QAction* action) : QPushButton(parent), FAction(action)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, FAction, &QAction::trigger);
    connect(FAction, &QAction::changed, this, &TBitBtn::Sync);
    Sync();
}

void TBitBtn::Sync()
{
    setText(FAction->text());
    setIcon(FAction->icon());
    setToolTip(FAction->toolTip());
    setStatusTip(FAction->statusTip());
    setEnabled(FAction->isEnabled());
    FitCaption();
}

void TBitBtn::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    FitCaption();
}

// The sizes were made for narrow kana (IPA P Gothic); where the Japanese font
// is wider (Noto Sans CJK, VL Gothic), the caption is narrowed just enough to
// stay inside the frame instead of running into it.
void TBitBtn::FitCaption()
{
    QFont base = font();
    base.setStretch(QFont::Unstretched);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width()
        - (icon().isNull() ? 0 : iconSize().width() + 4);
    const int caption = QFontMetrics(base).size(Qt::TextShowMnemonic, text()).width();
    const int stretch = caption > room && room > 0 ? std::max(80, 100 * room / caption) : int(QFont::Unstretched);
    if (font().stretch() != stretch) {
        base.setStretch(stretch);
        setFont(base);
    }
}
