/*
 * Builds the tinted notice box and keeps its colours in step with the theme. The constructor lays
 * out the icon, the word-wrapped title and text, and the optional control in one row, then calls
 * applyColours. applyColours renders the icon pixmap and picks the card's fill and border, and it
 * runs again on each palette change so a theme switch after construction recolours the box. The
 * three Look factories only supply colour sets; the box keeps its Look and reads it every time it
 * recolours.
 */
#include "presentation/screens/invoices/ScanNotice.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ScanNotice::Look ScanNotice::dark() {
    return {Glyph::DocumentScanner, AppTheme::accent, AppTheme::navy,
            AppTheme::navy,         Qt::white,        AppTheme::onNavyMuted};
}

ScanNotice::Look ScanNotice::offline() {
    // Background and border are fixed ARGB values, used as given unless applyColours swaps them
    // for the dark theme.
    return {Glyph::WifiOff, AppTheme::warning, QColor::fromRgba(0xFFFFF4E5), QColor::fromRgba(0xFFF6CF9A),
            AppTheme::ink,  AppTheme::muted};
}

ScanNotice::Look ScanNotice::error() {
    return {Glyph::Error,  AppTheme::danger, QColor::fromRgba(0xFFFDECEC), QColor::fromRgba(0xFFF5B8BA),
            AppTheme::ink, AppTheme::muted};
}

ScanNotice::ScanNotice(const Look& look, const QString& title, const QString& text, QWidget* control,
                       QWidget* parent)
    : CardSurface({}, parent)
    , m_look(look)
    , m_icon(new QLabel) {
    setRadius(16);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);
    m_icon->setObjectName(QStringLiteral("noticeIcon"));
    m_icon->setFixedSize(26, 26);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    m_title = new PlainLabel(title, AppTheme::body(look.titleColor, 15, 700));
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setWordWrap(true);
    words->addWidget(m_title);
    m_text = new PlainLabel(text, AppTheme::body(look.textColor, 13.5, 500));
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setWordWrap(true);
    words->addWidget(m_text);
    row->addLayout(words, 1);
    if (control)
        row->addWidget(control, 0, Qt::AlignVCenter);
    // Run once here so the box has its colours before any palette change arrives.
    applyColours();
}

void ScanNotice::changeEvent(QEvent* event) {
    // The base class handles the event first, then the icon and card colours are redone on top of
    // it.
    CardSurface::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void ScanNotice::applyColours() {
    m_icon->setPixmap(AppIcons::pixmap(m_look.icon, AppTheme::text(m_look.iconColor), 26, 2.0));
    // QColor lightness runs 0 to 255; only a background above 200 counts as pale and is swapped on
    // the dark theme, so a look whose own background is darker keeps its colours there.
    const bool pale = m_look.background.lightness() > 200;
    if (!pale || !AppTheme::isDark(nullptr)) {
        setColors(m_look.background, m_look.border);
        return;
    }
    const QColor surface = AppTheme::fill(Qt::white);
    // Both fill and border blend the theme's surface with the icon colour, the border with the
    // larger weight (0.40 against 0.14) so it stands out from the fill.
    setColors(AppTheme::mix(surface, m_look.iconColor, 0.14), AppTheme::mix(surface, m_look.iconColor, 0.40));
}

void ScanNotice::setText(const QString& text) {
    m_text->setText(text);
}
