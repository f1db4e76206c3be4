/*
 * Paints the avatar button: a square with corners rounded at 18, clipped to show either the
 * prescaled photo or the initials, a dark veil while busy, and a camera badge drawn outside the
 * clip at the lower right. setPhoto scales the image once so that painting only crops it.
 * setInitials only stores text and repaints. setBusy also disables the button, swaps the cursor
 * and shows the centred progress ring.
 */
#include "presentation/screens/profile/ProfileAvatar.h"

#include "presentation/screens/auth/ProgressRing.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBadge = 24;
// The badge stands out past the square's corner by this much.
constexpr int kOverhang = 5;
// Dark fill behind the initials while no photo is set.
const QColor kInitialsFill = QColor::fromRgb(0x1F, 0x4B, 0x80);

} // namespace

ProfileAvatar::ProfileAvatar(QWidget* parent)
    : QAbstractButton(parent)
    , m_ring(new ProgressRing(24, Qt::white, this)) {
    setObjectName(QStringLiteral("profileAvatar"));
    setAccessibleName(QStringLiteral("Change profile photo"));
    setToolTip(QStringLiteral("Change profile photo"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, 18);
    // The fixed size is kSide plus kOverhang on each axis, 69 x 69, so the badge can sit past the
    // 64-pixel square's corner without being cut off.
    setFixedSize(sizeHint());
    setFont(AppTheme::display(Qt::white, 22).font);
    // Centres the ring on the 64-pixel square rather than on the whole widget, because the
    // overhang only adds room at the right and bottom.
    m_ring->move((kSide - m_ring->width()) / 2, (kSide - m_ring->height()) / 2);
    m_ring->hide();
}

void ProfileAvatar::setInitials(const QString& initials) {
    m_initials = initials;
    update();
}

void ProfileAvatar::setPhoto(const QImage& photo) {
    if (photo.isNull()) {
        m_photo = {};
    } else {
        // Scales to at least twice the side, for example 128 pixels at a ratio of 1 and 192 at 3,
        // so the photo stays sharp on dense screens. KeepAspectRatioByExpanding covers both axes
        // and leaves the excess for paintEvent to crop.
        const int side = qRound(kSide * qMax<qreal>(devicePixelRatioF(), 2.0));
        m_photo = photo.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    update();
}

void ProfileAvatar::setBusy(bool busy) {
    m_busy = busy;
    // Disabling the button is what makes it ignore clicks while the photo is being changed.
    setEnabled(!busy);
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_ring->setVisible(busy);
    update();
}

QSize ProfileAvatar::sizeHint() const {
    return {kSide + kOverhang, kSide + kOverhang};
}

void ProfileAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, kSide, kSide);
    QPainterPath clip;
    clip.addRoundedRect(square, 18, 18);
    p.save();
    p.setClipPath(clip);
    if (m_photo.isNull()) {
        p.fillRect(square, kInitialsFill);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, m_initials);
    } else {
        // Crops the centred square of the photo: a 192 x 128 image gives side 128 and a source
        // starting at x 32, so wide or tall pictures are not squashed.
        QRectF source(QPointF(0, 0), QSizeF(m_photo.size()));
        const qreal side = qMin(source.width(), source.height());
        source = QRectF((source.width() - side) / 2, (source.height() - side) / 2, side, side);
        p.drawImage(square, m_photo, source);
    }
    if (m_busy)
        p.fillRect(square, QColor(0, 0, 0, 130));
    p.restore();

    // The badge rectangle sits in the widget's own corner, kOverhang past the square, and it is
    // drawn after restore so the rounded clip does not cut it.
    const QRectF badge(width() - kBadge, height() - kBadge, kBadge, kBadge);
    p.setPen(QPen(AppTheme::navy, 2.5));
    p.setBrush(AppTheme::brand);
    p.drawEllipse(badge.adjusted(1, 1, -1, -1));
    const QPixmap camera = AppIcons::pixmap(Glyph::PhotoCamera, Qt::white, 14, devicePixelRatioF());
    // Offsets the 14-pixel icon by half its size so it sits centred in the badge.
    p.drawPixmap(QPointF(badge.center().x() - 7, badge.center().y() - 7), camera);
}
