/*
 * Builds and paints the profile header: a row with the back button, the avatar and a vertically
 * centred stack of title and subtitle, on a navy background that is either square-edged or
 * rounded. setIdentity derives both labels and the avatar's initials from the optional name and
 * e-mail through titleFor and subtitleFor. The constructor calls it with nothing, so the header
 * starts as "Signed in" with no subtitle. The back button starts hidden until the owner calls
 * setBackVisible.
 */
#include "presentation/screens/profile/ProfileHeader.h"

#include "presentation/screens/profile/ProfileAvatar.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ProfileHeader::ProfileHeader(QWidget* parent)
    : QWidget(parent)
    , m_back(new IconButton(
          Glyph::ArrowBack, QStringLiteral("Back"), [this] { Q_EMIT backRequested(); }, Qt::white))
    , m_avatar(new ProfileAvatar)
    , m_title(new PlainLabel({}, AppTheme::display(Qt::white, 20)))
    , m_subtitle(new PlainLabel({}, AppTheme::body(AppTheme::onNavyMuted, 14, 500))) {
    setObjectName(QStringLiteral("profileHeader"));
    m_back->setObjectName(QStringLiteral("profileBack"));
    m_title->setObjectName(QStringLiteral("profileTitle"));
    m_subtitle->setObjectName(QStringLiteral("profileSubtitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 22, 24, 22);
    row->setSpacing(16);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    // Hidden at first, because only the owner knows whether its navigator can pop.
    m_back->hide();
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // Equal stretches above and below centre the labels against the avatar, whether one or two of
    // them are shown.
    texts->addStretch(1);
    m_title->setElided(true);
    m_subtitle->setElided(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    setIdentity(std::nullopt, std::nullopt);
}

QString ProfileHeader::titleFor(const std::optional<QString>& name, const std::optional<QString>& email) {
    if (name && !name->isEmpty())
        return *name;
    if (email && !email->isEmpty())
        return *email;
    return QStringLiteral("Signed in");
}

QString ProfileHeader::subtitleFor(const std::optional<QString>& name, const std::optional<QString>& email) {
    // The subtitle shows the e-mail only when the title is the name, so the e-mail never appears
    // twice; with no name, the title already carries it.
    if (name && !name->isEmpty() && email && !email->isEmpty())
        return *email;
    return {};
}

void ProfileHeader::setIdentity(const std::optional<QString>& name, const std::optional<QString>& email) {
    const QString title = titleFor(name, email);
    m_title->setText(title);
    const QString subtitle = subtitleFor(name, email);
    m_subtitle->setText(subtitle);
    // Hiding an empty subtitle lets the stretches centre the title on its own.
    m_subtitle->setVisible(!subtitle.isEmpty());
    // Initials come from the shown title, so they follow the e-mail, or "Signed in", when there is
    // no name.
    m_avatar->setInitials(initialsOf(title));
}

void ProfileHeader::setRounded(bool rounded) {
    m_rounded = rounded;
    update();
}

void ProfileHeader::setBackVisible(bool visible) {
    m_back->setVisible(visible);
}

QString ProfileHeader::title() const {
    return m_title->text();
}

QString ProfileHeader::subtitle() const {
    return m_subtitle->text();
}

bool ProfileHeader::isSubtitleShown() const {
    // Uses isHidden rather than isVisible, so the answer reflects setIdentity's choice even while
    // the header itself is off screen.
    return !m_subtitle->isHidden();
}

void ProfileHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // On the dark page the navy panel needs an edge to stand apart.
    const bool edge = m_rounded && AppTheme::isDark(parentWidget());
    // The 1-pixel edge is drawn only for the rounded panel on a dark parent; otherwise the shape
    // has no pen.
    p.setPen(edge ? QPen(QColor::fromRgba(0xFF1E3B66), 1) : Qt::NoPen);
    p.setBrush(AppTheme::navy);
    const qreal radius = m_rounded ? 22 : 0;
    // Insets by half a pixel so the 1-pixel edge lands fully inside the widget instead of being
    // cut at its border.
    const QRectF area = edge ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    // Without a radius, fillRect covers the whole rectangle, with no edge and no antialiased
    // corners.
    if (radius > 0)
        p.drawRoundedRect(area, radius, radius);
    else
        p.fillRect(rect(), AppTheme::navy);
}
