/*
 * Builds a notice card with a tinted icon tile beside a bold title and a wrapped, muted line.
 * `AllGoodCard` fills it with the success glyph, colour and its fixed texts.
 */
#include "presentation/screens/home/AllGoodCard.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AttentionNoticeCard::AttentionNoticeCard(Glyph glyph, const QColor& colour, const QString& title,
                                         const QString& line, QWidget* parent)
    : CardSurface({}, parent)
    , m_texts(new QVBoxLayout) {
    // Screen readers get the title and line joined by ". ", for example "All good. Nothing low or
    // expiring right now."
    setAccessibleName(title + QStringLiteral(". ") + line);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    auto* icon = new QLabel;
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    // The glyph is drawn in `AppTheme::text(colour)` at the widget's device pixel ratio, so it
    // stays sharp on dense screens.
    icon->setPixmap(AppIcons::pixmap(glyph, AppTheme::text(colour), 24, devicePixelRatioF()));
    // The tile uses the card colour's RGB at alpha 31 out of 255, giving a faint wash of the same
    // hue behind the glyph.
    icon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 31); border-radius: 12px;")
                            .arg(colour.red())
                            .arg(colour.green())
                            .arg(colour.blue()));
    row->addWidget(icon);
    m_texts->setSpacing(2);
    m_texts->addWidget(new PlainLabel(title, AppTheme::display(AppTheme::ink, 16)));
    auto* under = new PlainLabel(line, AppTheme::body(AppTheme::muted, 13, 500));
    under->setWordWrap(true);
    m_texts->addWidget(under);
    // Stretch 1 lets the text column take all spare width beside the fixed 44 px icon. Subclasses
    // add more widgets under the line through `texts()`.
    row->addLayout(m_texts, 1);
}

AllGoodCard::AllGoodCard(QWidget* parent)
    : AttentionNoticeCard(Glyph::CheckCircle, AppTheme::success, QStringLiteral("All good"),
                          QStringLiteral("Nothing low or expiring right now."), parent) {
    setObjectName(QStringLiteral("allGoodCard"));
}
