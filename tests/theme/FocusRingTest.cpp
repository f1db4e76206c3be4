#include "theme/FocusRing.h"

#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The relative luminance of an sRGB colour and the contrast ratio of two colours, as WCAG 2 defines
// them.
double luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor pixel(QWidget* widget, int x, int y) {
    const QImage shot = widget->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    return shot.pixelColor(qRound(x * dpr), qRound(y * dpr));
}

} // namespace

// The ring is seen on a filled button ("Create bill") and on a chosen chip in both themes: at least
// 3:1 against the button's fill and against the page around it, measured on what is drawn.
TEST(FocusRingTest, TheRingStandsOutFromFilledButtonsAndFromThePageInBothThemes) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ThemeData theme = dark ? AppTheme::dark() : AppTheme::light();
        AppTheme::apply(theme);
        const FocusRing::Colours colours = FocusRing::colours(dark);
        for (const QColor& page : {theme.pageBackground, theme.surface})
            EXPECT_GE(contrast(colours.ring, page), 3.0) << page.name().toStdString();
        EXPECT_GE(contrast(colours.ring, colours.halo), 3.0);

        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        auto* field = new QLineEdit;
        auto* create = new PrimaryButton(QStringLiteral("Create bill"), [] {});
        auto* chip = new PillChoice(QStringLiteral("Cash"), true, [] {});
        for (QWidget* w :
             {static_cast<QWidget*>(field), static_cast<QWidget*>(create), static_cast<QWidget*>(chip)})
            column->addWidget(w);
        window.resize(360, 260);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        field->setFocus();
        const QColor around = pixel(&window, 4, 4);

        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        ASSERT_TRUE(FocusRing::shows(create));
        const QColor ring = pixel(create, create->width() / 2, 1);
        const QColor halo = pixel(create, create->width() / 2, 3);
        const QColor fill = pixel(create, 8, create->height() / 2);
        EXPECT_EQ(ring, colours.ring);
        EXPECT_EQ(halo, colours.halo);
        EXPECT_EQ(fill, AppTheme::brand) << "the teal of a filled button";
        EXPECT_GE(contrast(ring, fill), 3.0);
        EXPECT_GE(contrast(ring, around), 3.0);

        // A chosen chip: on the light theme's navy it is the halo that sets the ring apart.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        ASSERT_TRUE(FocusRing::shows(chip->target()));
        QWidget* face = chip->target()->child();
        const QColor chipFill = pixel(face, 8, face->height() / 2);
        EXPECT_EQ(chipFill, AppTheme::selection());
        EXPECT_GE(std::max(contrast(pixel(face, face->width() / 2, 1), chipFill),
                           contrast(pixel(face, face->width() / 2, 3), chipFill)),
                  3.0);
    }
    AppTheme::apply(AppTheme::light());
}
