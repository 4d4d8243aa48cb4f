// The crypto editor's tool-button pictures: a sheet, a folder, two sheets, a clipboard.
#include "shell/editor/EditorIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vorn::shell {
namespace {

// Every coordinate below is laid out for this 20 × 20 pixmap.
constexpr int kSize = 20;

// A sheet with a folded corner, its top-left at (x, y).
void Sheet(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    // The fold is 35% of the width, so w = 11 gives 3.85.
    const qreal fold = w * 0.35;
    QPainterPath path;
    // The outline cuts off the top-right corner along the fold.
    path.moveTo(x, y);
    path.lineTo(x + w - fold, y);
    path.lineTo(x + w, y + fold);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    // These two lines draw the fold's inner edges over the filled sheet.
    p.drawLine(QPointF(x + w - fold, y), QPointF(x + w - fold, y + fold));
    p.drawLine(QPointF(x + w - fold, y + fold), QPointF(x + w, y + fold));
    // Text lines run every 3 pixels from 45% of the height and stop 2 pixels above the bottom; y =
    // 1.5 with h = 16 gives lines at 8.7, 11.7 and 14.7.
    for (qreal line = y + h * 0.45; line < y + h - 2; line += 3)
        p.drawLine(QPointF(x + 2.5, line), QPointF(x + w - 2.5, line));
}

QPixmap Draw(EditorPicture which, bool greyed) {
    QPixmap pixmap(kSize, kSize);
    // A transparent fill leaves only the drawn shapes visible on the button.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The greyed variant swaps the ink and every fill for grey.
    const QColor ink = greyed ? QColor(150, 150, 150) : QColor(40, 60, 110);
    p.setPen(QPen(ink, 1.0));
    switch (which) {
        case EditorPicture::New:
            // The half-pixel coordinates put the 1-pixel lines on pixel centres, so antialiasing
            // keeps them sharp.
            Sheet(p, 4.5, 1.5, 11, 16);
            // The plus sign uses a thicker pen, and when greyed it keeps the grey ink.
            p.setPen(QPen(greyed ? ink : QColor(200, 150, 0), 1.6));
            p.drawLine(QPointF(13, 12), QPointF(13, 18));
            p.drawLine(QPointF(10, 15), QPointF(16, 15));
            break;
        case EditorPicture::Open: {
            p.setBrush(greyed ? QColor(220, 220, 220) : QColor(240, 200, 90));
            // The folder's back is drawn first so the front flap, drawn after it, overlaps it.
            QPainterPath back;
            back.moveTo(1.5, 4.5);
            back.lineTo(7.5, 4.5);
            back.lineTo(9.5, 6.5);
            back.lineTo(16.5, 6.5);
            back.lineTo(16.5, 16.5);
            back.lineTo(1.5, 16.5);
            back.closeSubpath();
            p.drawPath(back);
            QPainterPath flap;
            flap.moveTo(4.5, 9.5);
            flap.lineTo(19.0, 9.5);
            flap.lineTo(16.5, 16.5);
            flap.lineTo(1.5, 16.5);
            flap.closeSubpath();
            p.setBrush(greyed ? QColor(235, 235, 235) : QColor(250, 225, 130));
            p.drawPath(flap);
            break;
        }
        case EditorPicture::Copy:
            // The second sheet sits 6 right and 4 down, so it covers part of the first.
            Sheet(p, 1.5, 1.5, 10, 13);
            Sheet(p, 7.5, 5.5, 10, 13);
            break;
        case EditorPicture::Paste:
            p.setBrush(greyed ? QColor(220, 220, 220) : QColor(190, 140, 80));
            p.drawRoundedRect(QRectF(2.5, 3.5, 12, 15), 1.5, 1.5);
            p.setBrush(greyed ? QColor(200, 200, 200) : QColor(170, 170, 170));
            p.drawRect(QRectF(5.5, 1.5, 6, 4));
            // The small sheet is drawn last so it lies on top of the clipboard and its clip.
            Sheet(p, 9.5, 7.5, 9, 11);
            break;
    }
    return pixmap;
}

}  // namespace

QIcon EditorIcon(EditorPicture which) {
    QIcon icon;
    // Both modes are added so Qt shows the greyed pixmap when the button is disabled.
    icon.addPixmap(Draw(which, false), QIcon::Normal);
    icon.addPixmap(Draw(which, true), QIcon::Disabled);
    return icon;
}

}  // namespace vorn::shell
