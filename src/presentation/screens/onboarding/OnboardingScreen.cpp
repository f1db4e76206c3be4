/*
 * Runs the first-start introduction: three slides in one SlidePager, shown inside either a phone
 * page or a desktop card, each built lazily and swapped in a QStackedLayout when AdaptiveLayout's
 * desktop test flips. The pager moves between the two pages' slots, so the current slide survives
 * the swap; its currentChanged signal sets m_index, and refresh relabels Next and moves the dots
 * on whichever pages exist. Skip, or Next on the last slide, asks the settings to store that
 * onboarding is done, and a failed store is logged and signalled through finishNotStored. Slide
 * pictures decode ahead on worker threads, the first during construction and the rest after the
 * first paint.
 */
#include "presentation/screens/onboarding/OnboardingScreen.h"

#include "presentation/screens/onboarding/DesktopBrandPanel.h"
#include "presentation/screens/onboarding/FittedPicture.h"
#include "presentation/screens/onboarding/OnboardingSlide.h"
#include "presentation/screens/onboarding/PageDots.h"
#include "presentation/screens/onboarding/SlidePager.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PrimaryButton.h"
#include "services/SettingsService.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each slide's picture resource, title and text in display order; the array's size is kSlideCount,
// so the count and the contents must agree.
const std::array<OnboardingSlide::Content, OnboardingScreen::kSlideCount> kSlides = {{
    {QStringLiteral(":/assets/images/onboarding_stock.png"), QStringLiteral("Track every medicine"),
     QStringLiteral("Add your stock once and keep quantities, batches and prices in one place, works fully "
                    "offline.")},
    {QStringLiteral(":/assets/images/onboarding_alerts.png"), QStringLiteral("Never miss an expiry"),
     QStringLiteral("Get reminders before medicines expire and when stock runs low, so you avoid losses.")},
    {QStringLiteral(":/assets/images/onboarding_search.png"), QStringLiteral("Find & update fast"),
     QStringLiteral("Search by name, batch or barcode and update stock in seconds. Simple, clean, made for "
                    "busy homes and small stores.")},
}};

// Both layouts create a Skip button with the same object name, and each then gives it a colour
// suited to its own background.
QPushButton* skipButton(const QString& objectName, QWidget* parent) {
    auto* skip = new QPushButton(QStringLiteral("Skip"), parent);
    skip->setObjectName(objectName);
    skip->setProperty("kind", QStringLiteral("text"));
    skip->setCursor(Qt::PointingHandCursor);
    return skip;
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

} // namespace

OnboardingScreen::OnboardingScreen(SettingsService& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_pager(new SlidePager(this)) {
    setObjectName(QStringLiteral("onboardingScreen"));
    m_pager->setObjectName(QStringLiteral("onboardingPager"));
    // The slides are created without a parent and added to the pager, which serves both layouts.
    for (size_t i = 0; i < kSlides.size(); ++i) {
        m_slides[i] = new OnboardingSlide(kSlides[i]);
        m_pager->addPage(m_slides[i]);
    }
    connect(m_pager, &SlidePager::currentChanged, this, &OnboardingScreen::onSlideChanged);
    // The first slide's picture decodes on a worker while the page is built; the others once the
    // first frame is drawn.
    m_slides[0]->picture()->prefetch();

    // The layouts themselves are built when the page first gets its size: only the one that size
    // needs, the other when the window crosses the desktop width.
    m_stack = new QStackedLayout(this);
}

// The phone page fills its window background with navy through the palette; the slot in the middle
// stays empty until updateLayout puts the pager in it.
QWidget* OnboardingScreen::buildPhone() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("onboardingPhone"));
    page->setAutoFillBackground(true);
    QPalette navy = page->palette();
    navy.setColor(QPalette::Window, AppTheme::deepNavy);
    page->setPalette(navy);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 14, 20, 24);
    column->setSpacing(16);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    QPushButton* skip = skipButton(QStringLiteral("onboardingSkip"), page);
    // The theme's text-button green is too dark on navy.
    skip->setStyleSheet(QStringLiteral("color: white;"));
    connect(skip, &QPushButton::clicked, this, &OnboardingScreen::finish);
    top->addWidget(skip);
    column->addLayout(top);
    m_phoneSlot = new QVBoxLayout;
    m_phoneSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_phoneSlot, 1);
    m_phoneDots = new PageDots(kSlideCount, withAlpha(Qt::white, 70), page);
    column->addWidget(m_phoneDots, 0, Qt::AlignHCenter);
    m_phoneNext = new PrimaryButton(
        QStringLiteral("Next"), [this] { next(); }, std::nullopt, true, page);
    m_phoneNext->setObjectName(QStringLiteral("onboardingNext"));
    column->addWidget(m_phoneNext);
    return page;
}

// The desktop page centres one card in which the brand panel and the slide column share the width
// 5 to 6; the pager goes into m_desktopSlot later.
QWidget* OnboardingScreen::buildDesktop() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("onboardingDesktop"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(32, 32, 32, 32);

    auto* card = new CardSurface({}, page);
    card->setObjectName(QStringLiteral("onboardingCard"));
    card->setRadius(24);
    card->setColors(Qt::white, AppTheme::line);
    card->setMaximumSize(kCardMaxWidth, kCardMaxHeight);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The card grows with the window up to its maximum size and stays in the middle.
    card->setMinimumSize(720, 520);
    auto* middle = new QHBoxLayout;
    middle->addStretch(0);
    middle->addWidget(card, 1);
    middle->addStretch(0);
    outer->addStretch(0);
    outer->addLayout(middle, 1);
    outer->addStretch(0);

    auto* halves = new QHBoxLayout(card);
    halves->setContentsMargins(1, 1, 1, 1);
    halves->setSpacing(0);
    halves->addWidget(new DesktopBrandPanel(card), 5);

    auto* right = new QWidget(card);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(24, 18, 28, 28);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    QPushButton* skip = skipButton(QStringLiteral("onboardingSkip"), right);
    skip->setStyleSheet(QStringLiteral("color: palette(link);"));
    connect(skip, &QPushButton::clicked, this, &OnboardingScreen::finish);
    top->addWidget(skip);
    column->addLayout(top);
    m_desktopSlot = new QVBoxLayout;
    m_desktopSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_desktopSlot, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    // Previous sits in a fixed 40 × 40 holder, so hiding it on the first slide leaves the dots and
    // Next where they were.
    m_previousSlot = new QWidget(right);
    m_previousSlot->setFixedSize(40, 40);
    m_previous = new IconButton(
        Glyph::ArrowBack, QStringLiteral("Previous"), [this] { previous(); }, AppTheme::ink, m_previousSlot);
    m_previous->setObjectName(QStringLiteral("onboardingPrevious"));
    controls->addWidget(m_previousSlot);
    controls->addStretch(1);
    m_desktopDots = new PageDots(kSlideCount, AppTheme::line, right);
    controls->addWidget(m_desktopDots);
    controls->addStretch(1);
    m_desktopNext = new PrimaryButton(
        QStringLiteral("Next"), [this] { next(); }, std::nullopt, false, right);
    m_desktopNext->setObjectName(QStringLiteral("onboardingNext"));
    m_desktopNext->setMinimumWidth(150);
    controls->addWidget(m_desktopNext);
    column->addLayout(controls);
    halves->addWidget(right, 6);
    return page;
}

void OnboardingScreen::next() {
    // On the last slide Next, labelled "Get started" there, finishes instead of moving on.
    if (m_index >= kSlideCount - 1) {
        finish();
        return;
    }
    m_pager->animateTo(m_index + 1);
}

void OnboardingScreen::previous() {
    m_pager->animateTo(m_index - 1);
}

void OnboardingScreen::finish() {
    // Only a failed store is handled here; a successful one returns without any signal from this
    // screen.
    if (!m_settings.setOnboarded()) {
        qWarning().noquote() << QStringLiteral("[Settings] could not store that onboarding is done");
        Q_EMIT finishNotStored();
    }
}

void OnboardingScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

void OnboardingScreen::paintEvent(QPaintEvent*) {
    // Runs on the first paint only, and defers the prefetch with a zero-delay timer so the decodes
    // start after that frame is drawn; the first slide's decode is already pending, and prefetch
    // skips it.
    if (m_prefetched)
        return;
    m_prefetched = true;
    QTimer::singleShot(0, this, [this] {
        for (OnboardingSlide* slide : m_slides)
            slide->picture()->prefetch();
    });
}

void OnboardingScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateLayout();
}

void OnboardingScreen::updateLayout() {
    // The first call always places the pager; later calls return at once unless the desktop test
    // flips, so most resizes cost only that check.
    const bool desktop = AdaptiveLayout::isDesktop(this);
    if (m_placed && desktop == m_desktop)
        return;
    m_placed = true;
    m_desktop = desktop;
    if (desktop && !m_desktopPage)
        m_stack->addWidget(m_desktopPage = buildDesktop());
    if (!desktop && !m_phone)
        m_stack->addWidget(m_phone = buildPhone());
    // One pager serves both layouts, so the slide shown survives a change of window width.
    if (m_phoneSlot)
        m_phoneSlot->removeWidget(m_pager);
    if (m_desktopSlot)
        m_desktopSlot->removeWidget(m_pager);
    (desktop ? m_desktopSlot : m_phoneSlot)->addWidget(m_pager);
    for (OnboardingSlide* slide : m_slides)
        slide->setDesktop(desktop);
    // The stack would hand the focus to the first control of the new layout ("Skip"); the control's
    // counterpart takes it instead.
    QWidget* focused = QApplication::focusWidget();
    // Focus is checked before the stack switches, while it still lies in the old page; a focus
    // outside this screen is left where it is.
    const bool hadFocus =
        focused && m_stack->currentWidget() && m_stack->currentWidget()->isAncestorOf(focused);
    const FocusChoice::Identity identity = FocusChoice::identityOf(focused);
    QWidget* shown = desktop ? m_desktopPage : m_phone;
    m_stack->setCurrentWidget(shown);
    // The page opens on "Next": Return or Space walks the slides.
    setFocusProxy(desktop ? m_desktopNext : m_phoneNext);
    refresh();
    // Falls back to the focus proxy, the new page's Next, when the new page has no widget matching
    // the one that had focus.
    QWidget* counterpart = hadFocus ? FocusChoice::counterpart(shown, identity) : nullptr;
    if (counterpart)
        counterpart->setFocus(Qt::OtherFocusReason);
    else if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    Navigator::contentArrived(this);
}

void OnboardingScreen::onSlideChanged(int index) {
    m_index = index;
    refresh();
}

void OnboardingScreen::refresh() {
    // Label and dots are set on every page built so far, so a hidden page is already current when
    // it is shown again.
    const QString label = m_index == kSlideCount - 1 ? QStringLiteral("Get started") : QStringLiteral("Next");
    if (m_phone) {
        m_phoneNext->setLabel(label);
        m_phoneDots->setCurrent(m_index);
    }
    if (m_desktopPage) {
        m_desktopNext->setLabel(label);
        m_desktopDots->setCurrent(m_index);
        // Previous is hidden on the first slide, where there is nothing to go back to.
        m_previous->setVisible(m_index > 0);
    }
}
