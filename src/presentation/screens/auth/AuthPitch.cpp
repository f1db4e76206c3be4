/*
 * Fills the navy brand pane: a brand row at the top, then a headline, a pitch line and three
 * check-marked feature lines set between two stretches that centre them in the spare height. The
 * pane is itself a scroll area, and its viewport is painted navy through its own style sheet. On
 * each resize the headline's font size follows the viewport width.
 */
#include "presentation/screens/auth/AuthPitch.h"

#include "presentation/widgets/BrandMark.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Builds one feature line: a 22-pixel check icon in the accent colour, then a white label that
// takes all remaining width. The pixmap is drawn at the row's device pixel ratio, so it stays
// sharp on high-density screens.
QWidget* featureLine(const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* icon = new QLabel(row);
    icon->setPixmap(AppIcons::pixmap(Glyph::CheckCircle, AppTheme::accent, 22, row->devicePixelRatioF()));
    icon->setFixedSize(22, 22);
    layout->addWidget(icon);
    layout->addWidget(new PlainLabel(text, AppTheme::body(Qt::white, 16, 600), row), 1);
    return row;
}

} // namespace

AuthPitch::AuthPitch(QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("authPitch"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The style sheet makes scroll areas see-through, so the navy is the viewport's own style.
    setStyleSheet(QStringLiteral("QScrollArea#authPitch, QScrollArea#authPitch > QWidget > QWidget "
                                 "{ background: %1; }")
                      .arg(AppTheme::navy.name()));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(44, 44, 44, 44);
    column->setSpacing(0);

    auto* brand = new QHBoxLayout;
    brand->setSpacing(12);
    brand->addWidget(new BrandMark(40, content));
    brand->addWidget(new PlainLabel(QStringLiteral("Quillora"), AppTheme::display(Qt::white, 26), content));
    brand->addStretch(1);
    column->addLayout(brand);
    // This stretch and the closing one after the feature lines share the spare height, which
    // centres the text block below the brand row.
    column->addStretch(1);

    m_headline = new PlainLabel(QStringLiteral("Your medical shop,\nin order."),
                                AppTheme::display(Qt::white, 44, {.height = 1.1}), content);
    m_headline->setWordWrap(true);
    column->addWidget(m_headline);
    column->addSpacing(18);
    auto* pitch = new PlainLabel(QStringLiteral("Bills, stock and expiry on this computer and your phone."),
                                 AppTheme::body(AppTheme::onNavyMuted, 17, 500), content);
    pitch->setWordWrap(true);
    column->addWidget(pitch);
    column->addSpacing(30);
    for (const QString& line :
         {QStringLiteral("GST bills at the counter"), QStringLiteral("Expiry and low-stock alerts"),
          QStringLiteral("Works without internet, syncs later")}) {
        // Each feature line is followed by 14 pixels, so the last spacing also sits just before
        // the closing stretch.
        column->addWidget(featureLine(line, content));
        column->addSpacing(14);
    }
    column->addStretch(1);
    setWidget(content);
}

void AuthPitch::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The headline keeps to its two lines on the narrowest desktop pane.
    const qreal size = std::clamp(viewport()->width() / 11.5, 30.0, 44.0);
    // For example, a 460-pixel viewport gives 40, 300 gives 26.1 and is raised to 30, and 600
    // gives 52.2 and is held at 44. The style is replaced only when the rounded size changes, so
    // most resizes leave the label alone.
    if (!qFuzzyCompare(m_headline->font().pixelSize() * 1.0, std::round(size)))
        m_headline->setStyle(AppTheme::display(Qt::white, std::round(size), {.height = 1.1}));
}
