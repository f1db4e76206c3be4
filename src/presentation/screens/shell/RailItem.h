#pragma once

#include "theme/Glyph.h"

#include <QAbstractButton>

// One destination of the desktop navigation rail, on the navy rail: the icon with the label beside it
// (extended) or under it (collapsed), a pale indicator behind the selected one, and the alert count as
// a whole number when above 0.
class RailItem : public QAbstractButton {
    Q_OBJECT
public:
    RailItem(Glyph icon, const QString& label, bool extended, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setBadgeCount(int count);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] QString badgeText() const;
    [[nodiscard]] QString label() const { return m_label; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The shell decides the selection, not the click.
    void nextCheckState() override {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph m_icon;
    QString m_label;
    bool m_extended;
    bool m_selected = false;
    bool m_hover = false;
    int m_badgeCount = 0;
};
