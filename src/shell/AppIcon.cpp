// The program's icon, drawn in code so that it needs no image plug-in or file.
#include "shell/AppIcon.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace vorn {
namespace shell {

namespace {

// Every measure is a fraction of the box width w. For w = 22 the body starts at (4.84, 10.12) and
// is 12.32 × 8.8. The shackle arc is the top half, since Qt angles are in sixteenths of a degree
// and 180 * 16 = 2880.
void DrawLock(QPainter& p, const QRectF& box, bool open) {
    const qreal w = box.width();
    const QRectF body(box.left() + w * 0.22, box.top() + w * 0.46, w * 0.56, w * 0.40);
    QPen pen(Qt::white, w * 0.09);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QRectF shackle(box.left() + w * 0.32, box.top() + w * 0.16, w * 0.36, w * 0.50);
    // Open lock: the shackle moves right by 0.14w and up by 0.06w, and it loses its right leg, so
    // it looks lifted off the body.
    if (open)
        shackle.translate(w * 0.14, -w * 0.06);
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
    if (!open)
        p.drawLine(QPointF(shackle.right(), shackle.center().y()),
                   QPointF(shackle.right(), body.top()));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, w * 0.06, w * 0.06);
}

// The rounded box is inset by half a pixel so a one-pixel pen lands on pixel centres. The gradient
// runs from a lighter top to a darker bottom, and the caller's drawing goes on top.
QPixmap Tile(int size, const QColor& colour, const std::function<void(QPainter&, QRectF)>& draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, size - 1, size - 1);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, colour.lighter(130));
    shade.setColorAt(1, colour.darker(115));
    p.setPen(colour.darker(150));
    p.setBrush(shade);
    p.drawRoundedRect(box, size * 0.2, size * 0.2);
    draw(p, box);
    return pixmap;
}

QPixmap GlyphTile(int size, const QColor& colour, const QString& glyph) {
    // Capturing by reference holds because Tile calls the drawing at once, while glyph and size
    // are still alive.
    return Tile(size, colour, [&](QPainter& p, QRectF box) {
        QFont font("DejaVu Sans");
        font.setBold(true);
        // Two-character glyphs get a smaller font. At size 22, "**" gets 9 px (9.24 truncated) and
        // "#" gets 13 px (13.64 truncated).
        font.setPixelSize(static_cast<int>(size * (glyph.size() > 1 ? 0.42 : 0.62)));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, glyph);
    });
}

// The greyed look of a tile: no colour and little contrast, so a command that cannot run
// does not look like one that can (the toolkit's own greying keeps a tile's full contrast).
QPixmap Faded(const QPixmap& pixmap) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps any grey level 0..255 onto 150..240: black becomes 150 and white becomes 240.
            // Alpha is cut to three fifths, so 255 becomes 153.
            const int grey = 150 + qGray(line[x]) * 90 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 5);
        }
    }
    return QPixmap::fromImage(image);
}

// The tile itself serves the normal mode, and its faded copy is registered for the Disabled mode.
QIcon TileIcon(const QPixmap& pixmap) {
    QIcon icon(pixmap);
    icon.addPixmap(Faded(pixmap), QIcon::Disabled);
    return icon;
}

// One colour per command group: files, encryption, tools, system, help and exit.
const QColor kFiles(0x55, 0x6B, 0x88);
const QColor kCrypto(0x1F, 0x5F, 0xAF);
const QColor kTools(0x2F, 0x85, 0x5A);
const QColor kSystem(0x6B, 0x72, 0x80);
const QColor kHelp(0xB7, 0x79, 0x1F);
const QColor kExit(0xC5, 0x30, 0x30);

}  // namespace

// Five sizes let the toolkit pick the closest one without scaling. Each is a blue tile with a
// closed lock slightly inset, and a darker "V" set into the lower part over the lock body.
QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        icon.addPixmap(Tile(size, kCrypto, [size](QPainter& p, QRectF box) {
            DrawLock(p, box.adjusted(size * 0.05, size * 0.02, -size * 0.05, -size * 0.02), false);
            QFont font("DejaVu Sans");
            font.setBold(true);
            font.setPixelSize(static_cast<int>(size * 0.3));
            p.setFont(font);
            p.setPen(kCrypto.darker(130));
            p.drawText(box.adjusted(0, size * 0.42, 0, -size * 0.1), Qt::AlignCenter, "V");
        }));
    }
    return icon;
}

// Every pictogram is a 22-pixel tile; encrypt and decrypt differ only by the closed or open lock.
QIcon PictogramIcon(Pictogram which) {
    constexpr int kSize = 22;
    auto lock = [](bool open) {
        return Tile(kSize, kCrypto, [open](QPainter& p, QRectF box) { DrawLock(p, box, open); });
    };
    switch (which) {
        case Pictogram::Shred:
            return TileIcon(GlyphTile(kSize, kFiles, QString(QChar(0x2702))));
        case Pictogram::Hash:
            return TileIcon(GlyphTile(kSize, kFiles, "#"));
        case Pictogram::Sign:
            return TileIcon(GlyphTile(kSize, kFiles, QString(QChar(0x270D))));
        case Pictogram::Encrypt:
            return TileIcon(lock(false));
        case Pictogram::Decrypt:
            return TileIcon(lock(true));
        case Pictogram::ExportKey:
            return TileIcon(GlyphTile(kSize, kTools, QString(QChar(0x21EA))));
        case Pictogram::Archive:
            return TileIcon(GlyphTile(kSize, kTools, "Z"));
        case Pictogram::PasswordGenerator:
            return TileIcon(GlyphTile(kSize, kTools, "**"));
        case Pictogram::PasswordManager:
            return TileIcon(GlyphTile(kSize, kTools, QString(QChar(0x2630))));
        case Pictogram::Armour:
            return TileIcon(GlyphTile(kSize, kTools, "uu"));
        case Pictogram::DiskClean:
            return TileIcon(GlyphTile(kSize, kTools, QString(QChar(0x25CE))));
        case Pictogram::Settings:
            return TileIcon(GlyphTile(kSize, kSystem, QString(QChar(0x2699))));
        case Pictogram::Hints:
            return TileIcon(GlyphTile(kSize, kHelp, "i"));
        case Pictogram::Manual:
            return TileIcon(GlyphTile(kSize, kHelp, "?"));
        case Pictogram::Update:
            return TileIcon(GlyphTile(kSize, kHelp, QString(QChar(0x21BB))));
        case Pictogram::Exit:
            return TileIcon(GlyphTile(kSize, kExit, QString(QChar(0x2715))));
    }
    // Reached only for a value outside the listed ones; it returns a null icon.
    return {};
}

}  // namespace shell
}  // namespace vorn
