#pragma once

#include "theme/Glyph.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

// One action of the bill detail block: a 56 x 56 white square with a light border (radius 16) holding
// a 24 px icon, green when enabled and grey when not, and the label centred under it, cut with an
// ellipsis. The whole tile is one accessible button named by its spoken label.
class ActionTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSquare = 56;

    ActionTile(Glyph icon, const QString& label, const QString& spokenLabel, std::function<void()> onTap,
               QWidget* parent = nullptr);

    [[nodiscard]] QString label() const { return text(); }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Glyph m_icon;
};

// The tiles in a wrapping row, 10 px apart and 12 px between lines; each tile is
// (W - (k - 1) x 10) / k wide, k being the number of tiles but at least 4.
class ActionTiles : public QWidget {
    Q_OBJECT
public:
    explicit ActionTiles(QList<ActionTile*> tiles, QWidget* parent = nullptr);

    [[nodiscard]] const QList<ActionTile*>& tiles() const { return m_tiles; }
    [[nodiscard]] int tileWidth(int width) const;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] int perLine() const;
    QList<ActionTile*> m_tiles;
};
