/*
 * Draws a grey head-and-shoulders picture, and loads a member's photo file into a label that stays
 * hidden unless the file can be read.
 */
#include "circulation/MemberPhoto.h"
#include "shared/Numbers.h"
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace vk {

QPixmap memberPhotoPlaceholder()
{
    QPixmap p(120, 150);
    p.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xb0, 0xb0, 0xb0));
    g.drawEllipse(QPoint(60, 55), 26, 30);
    // The body runs to y = 165 on a 150-pixel picture, so its base is cut off.
    g.drawRoundedRect(QRect(20, 95, 80, 70), 30, 30);
    return p;
}

bool showMemberPhoto(QLabel* image, qint64 memberId)
{
    image->clear();
    image->hide();
    const QImage photo(memberPhotoPath(memberId));
    if (photo.isNull()) return false;
    image->setPixmap(QPixmap::fromImage(photo));
    image->show();
    image->raise();
    return true;
}

} // namespace vk
