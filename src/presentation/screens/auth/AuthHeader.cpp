/*
 * Builds the centred header of the sign-in pages: a brand row of mark and wordmark, then a title
 * and a subtitle, stacked 8 pixels apart. After construction the page changes only the subtitle
 * text and whether the brand row shows, and AuthScaffold::install sets the latter whenever the
 * layout switches.
 */
#include "presentation/screens/auth/AuthHeader.h"

#include "presentation/widgets/BrandMark.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AuthHeader::AuthHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_brand(new QWidget(this))
    , m_wordmark(new PlainLabel(QStringLiteral("Quillora"), AppTheme::display(AppTheme::ink, 24), m_brand))
    , m_title(new PlainLabel(title, AppTheme::display(AppTheme::ink, 30, {.height = 1.15}), this))
    , m_subtitle(new PlainLabel(subtitle, AppTheme::body(AppTheme::muted, 15, 500), this)) {
    auto* brandRow = new QHBoxLayout(m_brand);
    brandRow->setContentsMargins(0, 0, 0, 12);
    brandRow->setSpacing(10);
    // The stretches on both sides centre the mark and wordmark, and the 12-pixel bottom margin
    // adds space between the row and the title.
    brandRow->addStretch(1);
    brandRow->addWidget(new BrandMark(36, m_brand));
    brandRow->addWidget(m_wordmark);
    brandRow->addStretch(1);
    m_brand->setObjectName(QStringLiteral("authBrandRow"));

    m_title->setObjectName(QStringLiteral("authTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    // Word wrap with centred alignment lets a long title or subtitle break onto further centred
    // lines inside the narrow form column.
    m_title->setWordWrap(true);
    m_subtitle->setObjectName(QStringLiteral("authSubtitle"));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_brand);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
}

void AuthHeader::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
}

QString AuthHeader::subtitle() const {
    return m_subtitle->text();
}

void AuthHeader::setBrandShown(bool shown) {
    m_brand->setVisible(shown);
}

// isHidden reads the row's own flag, so the answer is right even before the header itself is
// shown, when isVisible would still be false.
bool AuthHeader::isBrandShown() const {
    return !m_brand->isHidden();
}
