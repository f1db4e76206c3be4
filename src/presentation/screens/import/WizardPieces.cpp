/*
 * Builds the shared pieces of the import wizard's pages: a centred scrolling page column, a
 * four-segment step bar, notices, boxed panels and labels, choice tiles and result counts, plus
 * text helpers that cut a long text before laying it out. A choice tile works out its layout
 * (badge, up to two title lines, subtitle, height) per width and keeps the last few widths, so
 * sizeHint, heightForWidth and paintEvent share one result. A tile never changes its own selection
 * on a click; it calls its callback and waits for setSelected.
 */
#include "presentation/screens/import/WizardPieces.h"

#include "core/Inr.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The step bar's four segments are 4 px tall with 6 px between them; setStep's caption also says
// "of 4", so a change of kSteps needs that text changed too.
constexpr int kSegmentHeight = 4;
constexpr int kSegmentGap = 6;
constexpr int kSteps = 4;

// Returns a copy of the colour with only its alpha replaced, for translucent fills and borders.
QColor noticeTint(const QColor& color, qreal alpha) {
    QColor c = color;
    c.setAlphaF(float(alpha));
    return c;
}

// The glyph is rendered at a scale of 2.0 and the label scales it into its fixed square.
QLabel* pieceIcon(Glyph icon, const QColor& color, int size) {
    auto* label = new QLabel;
    label->setFixedSize(size, size);
    label->setPixmap(AppIcons::pixmap(icon, AppTheme::text(color), size, 2.0));
    label->setScaledContents(true);
    return label;
}

// Opens the list of a closed drop-down on the keys that would otherwise step through its items.
class ListOnArrowKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Only key presses are looked at; every other event passes on to the box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The key is consumed, so the closed box does not step to another item.
            static_cast<QComboBox*>(watched)->showPopup();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void openListOnArrowKeys(QComboBox* box) {
    // The filter is parented to the box and is deleted with it.
    box->installEventFilter(new ListOnArrowKeys(box));
}

WizardPage::WizardPage(QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width and horizontal scrolling is off, so the page only
    // scrolls vertically.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("wizardPageContent"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(18, 18, 18, 24);
    row->setSpacing(0);
    auto* column = new QWidget;
    // Caps the column at kMaxWidth; on a wider page the row leaves the spare width around it.
    column->setMaximumWidth(kMaxWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    // A column narrower than the page is centred by the layout.
    row->addWidget(column);
    setWidget(content);
}

QString shownText(const QString& text) {
    // Texts up to kShownCharacters come back unchanged; longer ones are cut to that many and end
    // in an ellipsis.
    if (text.size() <= kShownCharacters)
        return text;
    return text.first(kShownCharacters) + QStringLiteral("…");
}

QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    // Empty text, a width of zero or less, or no lines allowed give an empty list.
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    const QFontMetrics fm(font);
    QString flat = shownText(text);
    // The lines hold no more characters than their width over the narrowest character's: the text
    // past that is never shown, and is not laid out (a tile asks for its lines at several widths).
    int narrowest = fm.horizontalAdvance(QLatin1Char(' '));
    for (const QChar c : QStringLiteral(".,:;'!|iIl1jft"))
        narrowest = std::min(narrowest, fm.horizontalAdvance(c));
    const qsizetype fits = qsizetype(maxLines) * width / std::max(1, narrowest) + 1;
    if (flat.size() > fits) {
        flat.truncate(fits);
        flat += u'…';
    }
    // Line breaks become spaces, so the text flows as one paragraph.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    // A word wider than the line (a long batch code, a name without blanks) breaks inside itself.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        // The last allowed line takes all the rest of the text and elides it to the width, so an
        // overflow ends in an ellipsis instead of vanishing.
        if (lines.size() == maxLines - 1) {
            lines << fm.elidedText(flat.mid(start), Qt::ElideRight, width);
            break;
        }
        // Trimmed, so a line that wrapped at a space neither starts nor ends with one.
        lines << flat.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

WizardStepBar::WizardStepBar(QWidget* parent)
    : QWidget(parent)
    , m_caption(new PlainLabel({}, AppTheme::body(AppTheme::ink, 13, 700)))
    , m_subtitle(new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 500))) {
    setObjectName(QStringLiteral("stepBar"));
    m_caption->setObjectName(QStringLiteral("stepCaption"));
    m_caption->setElided(true);
    m_subtitle->setObjectName(QStringLiteral("stepSubtitle"));
    m_subtitle->setElided(true);
    auto* column = new QVBoxLayout(this);
    // The top margin leaves room for the segments painted at the very top plus 10 px above the
    // caption.
    column->setContentsMargins(0, kSegmentHeight + 10, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_caption);
    column->addWidget(m_subtitle);
    m_subtitle->hide();
}

void WizardStepBar::setStep(int step, const QString& title, const QString& subtitle) {
    m_step = step;
    // `step` counts from zero: 0 shows "Step 1 of 4".
    m_caption->setText(QStringLiteral("Step %1 of 4 · %2").arg(step + 1).arg(title));
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    // Repaints the segments, since how many are filled follows m_step.
    update();
}

QString WizardStepBar::caption() const {
    return m_caption->text();
}

QString WizardStepBar::subtitle() const {
    // Reads as empty while the subtitle is hidden, as setStep hides it for an empty text.
    return m_subtitle->isVisibleTo(this) ? m_subtitle->text() : QString();
}

void WizardStepBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The width less the three gaps, shared by four segments; at 300 px each is (300 − 18) / 4 =
    // 70.5 px.
    const qreal segment = (width() - kSegmentGap * (kSteps - 1)) / qreal(kSteps);
    const QColor done = AppTheme::isDark(this) ? AppTheme::accent : AppTheme::navy;
    for (int i = 0; i < kSteps; ++i) {
        // Segments up to and including the current step are filled; the rest take the palette's
        // mid colour.
        p.setBrush(i <= m_step ? done : palette().color(QPalette::Mid));
        const QRectF r(i * (segment + kSegmentGap), 0, segment, kSegmentHeight);
        p.drawRoundedRect(r, kSegmentHeight / 2.0, kSegmentHeight / 2.0);
    }
}

QWidget* wizardBox(QBoxLayout* layout, int spacing) {
    auto* box = new QWidget;
    // The layout loses its margins and gets the spacing, then the box takes ownership of it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    box->setLayout(layout);
    return box;
}

CardSurface* wizardPanel(QWidget* child, int padding) {
    auto* panel = new CardSurface;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(child);
    return panel;
}

PlainLabel* wizardLabel(const QString& text) {
    auto* label = new PlainLabel(text, AppTheme::body(AppTheme::muted, 12, 700));
    label->setContentsMargins(0, 0, 0, 6);
    return label;
}

QWidget* wizardPoint(Glyph icon, const QString& text, bool last) {
    auto* point = new QWidget;
    auto* row = new QHBoxLayout(point);
    // Every point but the last has 12 px below it, so a list of points ends flush.
    row->setContentsMargins(0, 0, 0, last ? 0 : 12);
    row->setSpacing(12);
    row->addWidget(pieceIcon(icon, AppTheme::ink, 22), 0, Qt::AlignTop);
    auto* label = new PlainLabel(text, AppTheme::body(AppTheme::ink, 14, 500));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return point;
}

WizardNotice::WizardNotice(Glyph icon, const QColor& color, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_text(new PlainLabel(text, AppTheme::body(AppTheme::ink, 14, 600))) {
    m_text->setWordWrap(true);
    m_text->setObjectName(QStringLiteral("noticeText"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(pieceIcon(icon, color, 22), 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
}

void WizardNotice::setText(const QString& text) {
    m_text->setText(text);
}

QString WizardNotice::text() const {
    return m_text->text();
}

void WizardNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour over the theme's surface, so the box reads the same on the page and on a card.
    p.setPen(Qt::NoPen);
    // An opaque surface goes down first and the translucent tint and border over it, so the notice
    // colour does not depend on what lies behind the widget.
    p.setBrush(AppTheme::fill(Qt::white));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, 12, 12);
    p.setPen(QPen(noticeTint(m_color, 0.35), 1));
    p.setBrush(noticeTint(m_color, 0.10));
    p.drawRoundedRect(r, 12, 12);
}

namespace {

constexpr int kTilePadX = 14;
constexpr int kTilePadY = 12;
constexpr int kBadgeMin = 30;
constexpr int kTileMinHeight = 52;
constexpr int kCheckSize = 22;

QFont tileTitleFont() {
    return AppTheme::bodyFont(14, 600);
}

QFont tileSubtitleFont() {
    return AppTheme::bodyFont(12.5, 500);
}

QFont tileBadgeFont() {
    return AppTheme::bodyFont(12.5, 800);
}

} // namespace

WizardChoiceTile::WizardChoiceTile(bool selected, const QString& badge, const QString& title,
                                   const QString& subtitle, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_badge(badge)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_onTap(std::move(onTap)) {
    setCheckable(true);
    setChecked(selected);
    setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, 14);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A click has already toggled the checked state; it goes straight back to m_selected, and
        // only setSelected changes it.
        setChecked(m_selected); // the wizard decides the selection
        if (m_onTap)
            m_onTap();
    });
}

void WizardChoiceTile::setSelected(bool selected) {
    m_selected = selected;
    setChecked(selected);
    update();
}

WizardChoiceTile::Geometry WizardChoiceTile::geometry(int width) const {
    // Up to four widths are kept; once full, the slots are overwritten in turn through
    // m_nextGeometry.
    constexpr size_t kWidthsKept = 4;
    for (const auto& [known, kept] : m_geometries) {
        if (known == width)
            return kept;
    }
    Geometry g = layOut(width);
    if (m_geometries.size() < kWidthsKept) {
        m_geometries.emplace_back(width, g);
    } else {
        m_geometries[m_nextGeometry] = {width, g};
        m_nextGeometry = (m_nextGeometry + 1) % kWidthsKept;
    }
    return g;
}

WizardChoiceTile::Geometry WizardChoiceTile::layOut(int width) const {
    Geometry g;
    const QFontMetrics badgeMetrics(tileBadgeFont());
    // The badge is at least 30 px wide, else its text plus 12 px.
    const int badgeWidth = std::max(kBadgeMin, badgeMetrics.horizontalAdvance(m_badge) + 12);
    const int textLeft = kTilePadX + badgeWidth + 12;
    const int textRight = width - kTilePadX - kCheckSize - 10;
    // The text column keeps at least 40 px, even on a tile too narrow for its badge and check
    // mark.
    const int textWidth = std::max(40, textRight - textLeft);
    g.titleLines = elidedLines(m_title, tileTitleFont(), textWidth, 2);
    // An empty title still takes one line, so the tile keeps its room.
    if (g.titleLines.isEmpty())
        g.titleLines << QString();
    const QFontMetrics title(tileTitleFont());
    const QFontMetrics subtitle(tileSubtitleFont());
    int textHeight = int(g.titleLines.size()) * title.lineSpacing();
    if (!m_subtitle.isEmpty())
        textHeight += 2 + subtitle.lineSpacing();
    // Tall enough for the text with padding above and below, never under 52 px; text and badge are
    // centred in that height.
    g.height = std::max(kTileMinHeight, textHeight + 2 * kTilePadY);
    g.text = QRect(textLeft, (g.height - textHeight) / 2, textWidth, textHeight);
    g.badge = QRect(kTilePadX, (g.height - kBadgeMin) / 2, badgeWidth, kBadgeMin);
    return g;
}

QSize WizardChoiceTile::sizeHint() const {
    // Lays out at the current width, or 320 when narrower, but always asks for 320 wide.
    const int width = std::max(this->width(), 320);
    return {320, geometry(width).height};
}

QSize WizardChoiceTile::minimumSizeHint() const {
    return {160, kTileMinHeight};
}

int WizardChoiceTile::heightForWidth(int width) const {
    return geometry(width).height;
}

void WizardChoiceTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry(width());
    // A selected tile's 2 px border is inset by 1 px so it is not clipped at the edge; the 1 px
    // border by half a pixel so it falls on whole pixels.
    const qreal inset = m_selected ? 1.0 : 0.5;
    const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(m_selected ? AppTheme::selection() : AppTheme::fill(AppTheme::line), m_selected ? 2 : 1));
    p.setBrush(AppTheme::fill(Qt::white));
    p.drawRoundedRect(card, 14, 14);
    // A faint shade while the mouse is over the tile, twice as strong while pressed.
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(noticeTint(AppTheme::text(AppTheme::ink), isDown() ? 0.07 : 0.035));
        p.drawRoundedRect(card, 14, 14);
    }

    p.setPen(Qt::NoPen);
    p.setBrush(m_selected ? AppTheme::selection() : AppTheme::fill(AppTheme::soft));
    p.drawRoundedRect(g.badge, 8, 8);
    p.setFont(tileBadgeFont());
    p.setPen(m_selected ? QColor(Qt::white) : AppTheme::text(AppTheme::muted));
    p.drawText(g.badge, Qt::AlignCenter, m_badge);

    const QFontMetrics title(tileTitleFont());
    p.setFont(tileTitleFont());
    p.setPen(AppTheme::text(AppTheme::ink));
    int y = g.text.top();
    for (const QString& line : g.titleLines) {
        p.drawText(QRect(g.text.left(), y, g.text.width(), title.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += title.lineSpacing();
    }
    if (!m_subtitle.isEmpty()) {
        const QFontMetrics subtitle(tileSubtitleFont());
        p.setFont(tileSubtitleFont());
        p.setPen(AppTheme::text(AppTheme::muted));
        p.drawText(QRect(g.text.left(), y + 2, g.text.width(), subtitle.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   subtitle.elidedText(m_subtitle, Qt::ElideRight, g.text.width()));
    }
    // The check mark sits in the right-hand room the text column leaves free, centred vertically,
    // and only on a selected tile.
    if (m_selected) {
        const QRect check(width() - kTilePadX - kCheckSize, (height() - kCheckSize) / 2, kCheckSize,
                          kCheckSize);
        p.drawPixmap(check, AppIcons::pixmap(Glyph::CheckCircle, AppTheme::selection(), kCheckSize,
                                             devicePixelRatioF()));
    }
}

QWidget* wizardResultLine(const QString& label, qint64 count, const QColor& color) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    auto* name = new PlainLabel(label, AppTheme::body(AppTheme::muted, 14, 600));
    name->setObjectName(QStringLiteral("resultLabel"));
    row->addWidget(name, 1);
    auto* number = new PlainLabel(Inr::group(count), AppTheme::body(color, 15, 800));
    number->setObjectName(QStringLiteral("resultCount"));
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(number);
    return line;
}

QWidget* wizardCount(int count, const QString& label, const QColor& color) {
    auto* column = new QVBoxLayout;
    auto* box = wizardBox(column, 0);
    auto* number = new PlainLabel(Inr::group(count), AppTheme::display(color, 28));
    number->setObjectName(QStringLiteral("countNumber"));
    column->addWidget(number);
    // "row" for exactly one, otherwise "rows", ahead of the caller's label.
    auto* caption = new PlainLabel((count == 1 ? QStringLiteral("row ") : QStringLiteral("rows ")) + label,
                                   AppTheme::body(AppTheme::muted, 13, 600));
    caption->setObjectName(QStringLiteral("countLabel"));
    column->addWidget(caption);
    return box;
}
