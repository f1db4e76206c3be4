/*
 * Builds one slide of the introduction as a single column: a picture that takes the spare height,
 * then the wrapped, centred title and body. setDesktop restyles the two labels for the white card
 * or the navy page.
 */
#include "presentation/screens/onboarding/OnboardingSlide.h"

#include "presentation/screens/onboarding/FittedPicture.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

OnboardingSlide::OnboardingSlide(Content content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_picture(new FittedPicture(m_content.picture, this))
    , m_title(new PlainLabel(m_content.title, {}, this))
    , m_body(new PlainLabel(m_content.body, {}, this)) {
    m_title->setObjectName(QStringLiteral("slideTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_body->setObjectName(QStringLiteral("slideBody"));
    m_body->setAlignment(Qt::AlignHCenter);
    m_body->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 8, 28, 8);
    column->setSpacing(12);
    // Stretch 1 gives the picture all the height the title and body leave free, so on a short
    // slide the picture shrinks while the text stays whole.
    column->addWidget(m_picture, 1);
    column->addSpacing(8);
    column->addWidget(m_title);
    // The body keeps to a readable width in the middle of a wide slide.
    auto* bodyRow = new QHBoxLayout;
    // Once the body reaches its maximum width, these two stretches share the width left over,
    // which keeps the body centred.
    bodyRow->addStretch(0);
    bodyRow->addWidget(m_body, 1);
    bodyRow->addStretch(0);
    column->addLayout(bodyRow);
    // The slide starts in phone styling until setDesktop(true) is called.
    setDesktop(false);
}

void OnboardingSlide::setDesktop(bool desktop) {
    m_title->setStyle(AppTheme::display(desktop ? AppTheme::ink : QColor(Qt::white), desktop ? 28 : 26));
    m_body->setStyle(AppTheme::body(desktop ? AppTheme::muted : AppTheme::onNavyMuted, 16, 500));
    // The card's slide gets the narrower cap of the two.
    m_body->setMaximumWidth(desktop ? 420 : 460);
}
