#pragma once

#include "theme/Glyph.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class CardSurface;
class QBoxLayout;
class PlainLabel;
class QComboBox;
class QVBoxLayout;

// The small views the import wizard builds its steps from. They hold what they are given and run
// only the actions handed to them; the wizard makes them anew, or sets them, as its state changes.

// A step's scrolling page: its content column at most 760 px wide, centred at the top (a page ends
// its column with a stretch). refresh() shows the wizard's state again without making the page anew.
class WizardPage : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 760;

    explicit WizardPage(QWidget* parent = nullptr);

    virtual void refresh() {}

protected:
    [[nodiscard]] QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};

// A text from a cell as the wizard shows it. A cell may hold a million characters, and laying a text
// out reads all of it (on the UI thread, again at every layout and paint), while no line or two of
// the wizard shows more than a few hundred: a longer text is cut to its first 1,000 characters and
// "…".
inline constexpr qsizetype kShownCharacters = 1000;
[[nodiscard]] QString shownText(const QString& text);

// The lines `text` (shownText) takes at `width` in `font`, at most `maxLines`, the last cut with "…"
// when the text goes on.
[[nodiscard]] QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines);

// Four equal bars 4 px high (those up to and including the step dark, the later ones light), below
// them "Step <step + 1> of 4 · <title>" and, when not empty, the subtitle on one line.
class WizardStepBar : public QWidget {
    Q_OBJECT
public:
    explicit WizardStepBar(QWidget* parent = nullptr);

    void setStep(int step, const QString& title, const QString& subtitle);
    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_step = 0;
    PlainLabel* m_caption;
    PlainLabel* m_subtitle;
};

// Up, Down, Page Up, Page Down, Home and End on the closed drop-down open its list instead of
// choosing the next item at once: each item chosen on the way would run its choice (a column taken
// from another field, a sheet guessed anew). In the open list the keys move, and Enter chooses.
void openListOnArrowKeys(QComboBox* box);

// A plain widget around `layout` (no margins, `spacing` between its items); the caller fills the layout.
[[nodiscard]] QWidget* wizardBox(QBoxLayout* layout, int spacing = 0);

// The white rounded card (radius 18, light border) around `child`, padded by `padding`.
[[nodiscard]] CardSurface* wizardPanel(QWidget* child, int padding = 18);
// A small bold grey caption above a control.
[[nodiscard]] PlainLabel* wizardLabel(const QString& text);
// An icon and a wrapping line of text; 12 px below unless `last`.
[[nodiscard]] QWidget* wizardPoint(Glyph icon, const QString& text, bool last);

// A box tinted with `color` (10 % over white, its border at 35 %), radius 12, with the icon in that
// colour and the text.
class WizardNotice : public QWidget {
    Q_OBJECT
public:
    WizardNotice(Glyph icon, const QColor& color, const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    PlainLabel* m_text;
};

// A white tappable tile at least 52 px high: a badge square at the left, the title (at most two
// lines) and an optional grey subtitle; selected, a dark 2 px border, a dark badge and a check mark.
// One accessible button carrying the title and the selected state.
class WizardChoiceTile : public QAbstractButton {
    Q_OBJECT
public:
    WizardChoiceTile(bool selected, const QString& badge, const QString& title, const QString& subtitle,
                     std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] const QString& title() const { return m_title; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry {
        QRect badge;
        QStringList titleLines;
        QRect text;
        int height = 0;
    };
    // Laid out once for each width asked: a layout asks a tile's height many times over.
    [[nodiscard]] Geometry geometry(int width) const;
    [[nodiscard]] Geometry layOut(int width) const;

    bool m_selected;
    QString m_badge;
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_onTap;
    // The geometries of the last few widths asked, the oldest replaced first.
    mutable std::vector<std::pair<int, Geometry>> m_geometries;
    mutable size_t m_nextGeometry = 0;
};

// A line of the result: the label at the left in grey, the number at the right in bold in `color`.
[[nodiscard]] QWidget* wizardResultLine(const QString& label, qint64 count, const QColor& color);

// The number large in `color`, below it "row" (for 1) or "rows", a blank and the label.
[[nodiscard]] QWidget* wizardCount(int count, const QString& label, const QColor& color);
