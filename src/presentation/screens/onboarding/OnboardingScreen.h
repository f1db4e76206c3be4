#pragma once

#include <QWidget>

#include <array>

class IconButton;
class OnboardingSlide;
class PageDots;
class PrimaryButton;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class SettingsService;
class SlidePager;

// The first-run introduction: three slides paged by swipe or "Next", with "Skip" on every slide and
// "Get started" on the last. Finishing stores `onboarded` through SettingsService; the root gate then
// swaps the page, this page never navigates itself. From 900 logical pixels wide it shows a card with the
// brand panel beside the slides (and a "Previous" arrow); narrower, a full deep-navy page.
class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideCount = 3;
    static constexpr int kCardMaxWidth = 960;
    static constexpr int kCardMaxHeight = 650;

    explicit OnboardingScreen(SettingsService& settings, QWidget* parent = nullptr);

    [[nodiscard]] int currentIndex() const { return m_index; }
    [[nodiscard]] bool isDesktopLayout() const { return m_desktop; }
    [[nodiscard]] SlidePager* pager() const { return m_pager; }

    // "Next" / "Get started".
    void next();
    // "Previous" (desktop).
    void previous();
    // "Skip", or "Get started" on the last slide.
    void finish();

Q_SIGNALS:
    // Finishing could not be stored; the gate moves on for this run anyway.
    void finishNotStored();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildPhone();
    QWidget* buildDesktop();
    void updateLayout();
    void onSlideChanged(int index);
    void refresh();

    SettingsService& m_settings;
    SlidePager* m_pager;
    std::array<OnboardingSlide*, kSlideCount> m_slides{};
    QStackedLayout* m_stack = nullptr;
    QWidget* m_phone = nullptr;
    QWidget* m_desktopPage = nullptr;
    QVBoxLayout* m_phoneSlot = nullptr;
    QVBoxLayout* m_desktopSlot = nullptr;
    PageDots* m_phoneDots = nullptr;
    PageDots* m_desktopDots = nullptr;
    PrimaryButton* m_phoneNext = nullptr;
    PrimaryButton* m_desktopNext = nullptr;
    IconButton* m_previous = nullptr;
    QWidget* m_previousSlot = nullptr;
    int m_index = 0;
    bool m_desktop = false;
    bool m_placed = false;
    bool m_prefetched = false;
};
