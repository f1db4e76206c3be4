#pragma once

#include "theme/Glyph.h"

#include <QAbstractButton>

#include <functional>

// One slot of the phone's bottom bar: an icon over its one-line label, navy when selected and muted
// otherwise, with the red count badge when the count is above 0 ("99+" from 100). One button for
// assistive technology, checked when selected.
class NavItem : public QAbstractButton {
    Q_OBJECT
public:
    NavItem(Glyph icon, const QString& label, bool selected, int badgeCount, std::function<void()> onTap,
            QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setBadgeCount(int count);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] QString label() const { return m_label; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The shell decides the selection, not the click.
    void nextCheckState() override {}

private:
    void updateAccessibility();

    Glyph m_icon;
    QString m_label;
    bool m_selected;
    int m_badgeCount;
};
