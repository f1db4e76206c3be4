// Draws the app's picture assets (brand mark and onboarding pictures) with QPainter, so that they are
// reproducible from code. Run: draw_assets <folder>; the PNGs are committed under assets/images.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Colours shared by the pictures. The translucent gradients and the scan bar below reuse kAccent's
// components with their own alpha.
const QColor kBrand(0x00, 0x70, 0x56);
const QColor kAccent(0x00, 0xB8, 0x8D);
const QColor kNavy(0x07, 0x1D, 0x3B);
const QColor kInk(0x0B, 0x1B, 0x33);
const QColor kLine(0xDC, 0xE4, 0xEC);
const QColor kSoft(0xED, 0xF1, 0xF5);
const QColor kMint(0xDD, 0xF5, 0xEE);
const QColor kDanger(0xE5, 0x48, 0x4D);
const QColor kWarning(0xEA, 0x8C, 0x1F);
const QColor kSuccess(0x12, 0xA4, 0x7C);

// The fill is transparent, so the saved PNG keeps the areas outside the drawn shapes clear.
// Premultiplied ARGB is QPainter's fast format.
QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// With no pen, shapes are plain fills. Code that strokes a line sets a pen and then goes back to
// NoPen.
void begin(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
}

// A green rounded square holding a white "Q" whose tail is a capsule: the product's mark.
void drawMark(QPainter& p, const QRectF& r) {
    // Every size is a fraction of the width, so the rect is meant to be square. For the 240-pixel
    // mark: corner radius 67.2, ring centre 112.8 in from the corner, ring radius 51.6, ring pen
    // 25.2 wide.
    const qreal s = r.width();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kAccent);
    g.setColorAt(1, kBrand);
    p.setBrush(g);
    p.drawRoundedRect(r, s * 0.28, s * 0.28);

    const QPointF c(r.left() + s * 0.47, r.top() + s * 0.47);
    const qreal radius = s * 0.215;
    QPen ring(Qt::white, s * 0.105);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius, radius);
    p.setPen(Qt::NoPen);

    // save and restore keep the translate and rotate from affecting later drawing.
    p.save();
    p.translate(r.left() + s * 0.66, r.top() + s * 0.66);
    p.rotate(45);
    // The capsule is centred on the origin. Its corner radius of 0.07s is half its thickness, so
    // its ends are fully round.
    const QRectF capsule(-s * 0.16, -s * 0.07, s * 0.32, s * 0.14);
    p.setBrush(Qt::white);
    p.drawRoundedRect(capsule, s * 0.07, s * 0.07);
    p.setBrush(kMint);
    QPainterPath half;
    half.addRoundedRect(capsule, s * 0.07, s * 0.07);
    QPainterPath right;
    // This rectangle covers everything right of the capsule's centre. Its intersection with the
    // capsule is the right half, which is drawn in kMint over the white.
    right.addRect(QRectF(0, -s * 0.1, s * 0.2, s * 0.2));
    p.drawPath(half.intersected(right));
    p.restore();
}

void shadowedCard(QPainter& p, const QRectF& r, qreal radius, const QColor& fill = Qt::white) {
    // Six translucent layers, each one pixel larger than the next and moved 6 pixels down. Points
    // near the card lie under more layers, so the shadow darkens towards the card.
    for (int i = 6; i >= 1; --i) {
        p.setBrush(QColor(4, 19, 42, 10));
        p.drawRoundedRect(r.adjusted(-i, -i + 6, i, i + 6), radius + i, radius + i);
    }
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

void backdrop(QPainter& p, const QRectF& area) {
    // For a 480-pixel-high image, the glow has a radius of 230.4 pixels around the centre and
    // fades out to alpha 0 at its edge.
    QRadialGradient g(area.center(), area.height() * 0.48);
    g.setColorAt(0, QColor(0, 184, 141, 70));
    g.setColorAt(0.7, QColor(0, 184, 141, 30));
    g.setColorAt(1, QColor(0, 184, 141, 0));
    p.setBrush(g);
    p.drawEllipse(area.center(), area.height() * 0.48, area.height() * 0.48);
}

// A tint of the colour at alpha 40 fills the capsule, with a solid bar inside it. For 72 by 24,
// the bar is inset 8.4 at each end, 55.2 long and 6.72 high.
void pill(QPainter& p, const QRectF& r, const QColor& c) {
    QColor tint = c;
    tint.setAlpha(40);
    p.setBrush(tint);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.left() + r.height() * 0.35, r.center().y() - r.height() * 0.14,
                             r.width() - r.height() * 0.7, r.height() * 0.28),
                      r.height() * 0.14, r.height() * 0.14);
}

QImage onboardingStock() {
    QImage img = canvas(640, 480);
    QPainter p(&img);
    begin(p);
    backdrop(p, img.rect());
    const QRectF card(150, 70, 340, 340);
    shadowedCard(p, card, 28);
    const QColor dots[] = {kSuccess, kWarning, kSuccess, kDanger};
    for (int i = 0; i < 4; ++i) {
        // The rows sit at y 106, 180, 254 and 328. The last ends at 378, inside the card's bottom
        // at 410.
        const qreal y = card.top() + 36 + i * 74;
        p.setBrush(kMint);
        p.drawRoundedRect(QRectF(card.left() + 28, y, 50, 50), 14, 14);
        p.setBrush(kBrand);
        p.drawRoundedRect(QRectF(card.left() + 42, y + 21, 22, 8), 4, 4);
        p.setBrush(kInk);
        // The title bars shrink by 12 pixels a row: 130, 118, 106, 94.
        p.drawRoundedRect(QRectF(card.left() + 96, y + 8, 130 - i * 12, 12), 6, 6);
        p.setBrush(kLine);
        p.drawRoundedRect(QRectF(card.left() + 96, y + 30, 88, 10), 5, 5);
        pill(p, QRectF(card.right() - 100, y + 13, 72, 24), dots[i]);
        if (i < 3) {
            p.setBrush(kSoft);
            p.drawRect(QRectF(card.left() + 28, y + 62, card.width() - 56, 2));
        }
    }
    // A stack of boxes beside the list.
    const QRectF box(430, 270, 120, 110);
    shadowedCard(p, box, 18, kBrand);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(box.left(), box.top(), box.width(), 34), 18, 18);
    // The rounded band rounds all four corners. This rectangle fills its lower part, from 16 to
    // 34, so only the top corners stay round.
    p.drawRect(QRectF(box.left(), box.top() + 16, box.width(), 18));
    p.setBrush(Qt::white);
    // Two crossing white bars form a plus centred 72 pixels below the box's top.
    p.drawRoundedRect(QRectF(box.center().x() - 8, box.top() + 52, 16, 40), 4, 4);
    p.drawRoundedRect(QRectF(box.center().x() - 20, box.top() + 64, 40, 16), 4, 4);
    return img;
}

QImage onboardingAlerts() {
    QImage img = canvas(640, 480);
    QPainter p(&img);
    begin(p);
    backdrop(p, img.rect());
    const QRectF cal(170, 90, 300, 300);
    shadowedCard(p, cal, 28);
    p.setBrush(kNavy);
    QPainterPath top;
    top.addRoundedRect(cal, 28, 28);
    QPainterPath band;
    band.addRect(QRectF(cal.left(), cal.top(), cal.width(), 64));
    // The intersection keeps the card's rounded top corners and cuts the 64-pixel band square at
    // its bottom.
    p.drawPath(top.intersected(band));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(cal.left() + 70, cal.top() - 16, 14, 40), 7, 7);
    p.drawRoundedRect(QRectF(cal.right() - 84, cal.top() - 16, 14, 40), 7, 7);
    // A grid of 4 by 5 days on a 50-pixel pitch. One day is marked in kDanger and one in kWarning.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            const QRectF day(cal.left() + 30 + col * 50, cal.top() + 86 + row * 50, 36, 36);
            QColor c = kSoft;
            if (row == 2 && col == 3)
                c = kDanger;
            else if (row == 1 && col == 1)
                c = kWarning;
            p.setBrush(c);
            p.drawRoundedRect(day, 10, 10);
        }
    }
    // The bell.
    const QPointF bc(470, 110);
    p.setBrush(kBrand);
    p.drawEllipse(bc, 62, 62);
    p.setBrush(Qt::white);
    QPainterPath bell;
    bell.moveTo(bc.x() - 26, bc.y() + 18);
    // Two mirrored cubics trace the bell's sides from the bottom left, over the top at y − 30,
    // down to the bottom right.
    bell.cubicTo(bc.x() - 20, bc.y() + 8, bc.x() - 22, bc.y() - 30, bc.x(), bc.y() - 30);
    bell.cubicTo(bc.x() + 22, bc.y() - 30, bc.x() + 20, bc.y() + 8, bc.x() + 26, bc.y() + 18);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QPointF(bc.x(), bc.y() + 26), 8, 8);
    p.setBrush(kDanger);
    p.drawEllipse(QPointF(bc.x() + 36, bc.y() - 36), 16, 16);
    return img;
}

QImage onboardingSearch() {
    QImage img = canvas(640, 480);
    QPainter p(&img);
    begin(p);
    backdrop(p, img.rect());
    const QRectF bar(110, 120, 420, 76);
    // A radius of 38 is half the bar's 76-pixel height, so the bar is a full capsule.
    shadowedCard(p, bar, 38);
    // The round cap gives the magnifier's handle rounded ends. The pen is cleared again before the
    // fills.
    p.setPen(QPen(kBrand, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(bar.left() + 50, bar.center().y() - 4), 14, 14);
    p.drawLine(QPointF(bar.left() + 60, bar.center().y() + 6),
               QPointF(bar.left() + 72, bar.center().y() + 18));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(bar.left() + 96, bar.center().y() - 7, 170, 14), 7, 7);
    p.setBrush(kBrand);
    p.drawRoundedRect(QRectF(bar.left() + 272, bar.center().y() - 16, 4, 32), 2, 2);

    const QRectF code(190, 236, 260, 150);
    shadowedCard(p, code, 24);
    const int widths[] = {4, 2, 6, 2, 3, 5, 2, 4, 2, 6, 3, 2, 5, 2, 4, 3, 2, 6, 2, 4};
    qreal x = code.left() + 30;
    // Only even entries draw a bar, and odd entries leave a space. With these widths, x ends near
    // 410 after all 20 entries, before the 416 limit.
    for (int i = 0; i < 20 && x < code.right() - 34; ++i) {
        if (i % 2 == 0) {
            p.setBrush(kInk);
            p.drawRect(QRectF(x, code.top() + 28, widths[i] * 1.6, 94));
        }
        x += widths[i] * 1.6 + 4;
    }
    // The translucent bar across the card's middle uses kAccent's components at alpha 200.
    p.setBrush(QColor(0, 184, 141, 200));
    p.drawRoundedRect(QRectF(code.left() + 16, code.center().y() - 3, code.width() - 32, 6), 3, 3);
    return img;
}

bool save(const QImage& img, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    // QImage::save picks the format from the file's extension, here PNG. A failure prints the path
    // and returns false.
    if (!img.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Exit code 2 means the folder argument is missing, 1 means some image failed to save, 0 means
    // all were written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_assets <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath creates the folder and any missing parents.
    dir.mkpath(QStringLiteral("."));

    QImage mark = canvas(256, 256);
    {
        QPainter p(&mark);
        begin(p);
        drawMark(p, QRectF(8, 8, 240, 240));
    }
    bool ok = save(mark, dir, "brand_mark.png");
    // The call comes before `&& ok`, so every image is still written after an earlier failure.
    // Written the other way round, the check would skip the remaining saves.
    ok = save(onboardingStock(), dir, "onboarding_stock.png") && ok;
    ok = save(onboardingAlerts(), dir, "onboarding_alerts.png") && ok;
    ok = save(onboardingSearch(), dir, "onboarding_search.png") && ok;
    return ok ? 0 : 1;
}
