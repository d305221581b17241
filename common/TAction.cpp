/*
 * Builds a named action whose tooltip and status tip are split from the "short|long" hint and
 * whose icon comes from the image list.
 */
#include "common/TAction.h"

#include "common/TImageList.h"
#include "core/HintText.h"

TAction::TAction(QObject* manager, const QString& name, const QString& caption, const QString& hint, int imageIndex,
    const QString& category, const TImageList* images)
    : QAction(caption, manager), FHint(hint), FImageIndex(imageIndex), FCategory(category)
{
    setObjectName(name);
    const std::u16string text = hint.toStdU16String();
    // An empty hint leaves no tooltip at all, rather than whatever ShortHint would make of it.
    setToolTip(hint.isEmpty() ? QString() : QString::fromStdU16String(ShortHint(text)));
    setStatusTip(QString::fromStdU16String(LongHint(text)));
    if (images && imageIndex >= 0) {
        setIcon(images->Icon(imageIndex));
    }
}
