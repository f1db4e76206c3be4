#pragma once

#include "state/MedicineFilter.h"

#include <QScrollArea>

#include <array>

class QPushButton;
class QVariantAnimation;

// The inventory's four filter chips in one horizontally scrolling row, 8 px apart: "All", "Low stock",
// "Expiring soon", "Expired", each reading "<label> · <count>" and announced as "<label>, <count>". The
// selected chip is filled with its colour; a tap asks for its filter (also when already selected). A
// chip that becomes selected or stops being so changes its look over `kChangeMs`; the first state is
// shown at once.
class FilterChips : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kChangeMs = 150;

    struct Counts {
        int all = 0;
        int lowStock = 0;
        int expiring = 0;
        int expired = 0;
    };

    explicit FilterChips(QWidget* parent = nullptr);

    void setState(MedicineFilter selected, Counts counts);
    [[nodiscard]] QPushButton* chip(MedicineFilter filter) const;
    // The animation of the chip's change of look (tests jump it to its end).
    [[nodiscard]] QVariantAnimation* animation(MedicineFilter filter) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    void chosen(MedicineFilter filter);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Chip {
        MedicineFilter filter;
        QString label;
        QColor color; // of the light theme: navy for "All" (AppTheme::selection)
        QPushButton* button = nullptr;
        // 0 plain, 1 filled with the colour; in between while the look changes.
        QVariantAnimation* fill = nullptr;
        // What the look shows or moves to (the button's own check state flips at a click already).
        bool selected = false;
    };
    void paintChip(const Chip& c, qreal filled);

    std::array<Chip, 4> m_chips;
    bool m_shown = false;
};
