/*
 * Offers catalogue name suggestions under a line edit. Each edit restarts a single-shot pause
 * timer; its timeout runs the search coroutine, and the answer fills a list model shown in a popup
 * that is built on first use. A generation counter, raised by each edit, each timer timeout and
 * each choice, lets an answer for older text be dropped. The popup is a child of the edit's window
 * and follows the edit whenever the edit or an ancestor up to that window moves, resizes, shows or
 * hides. While the popup shows, the edit's arrow keys, Enter and Escape drive it; a choice writes
 * the name into the edit and emits chosen with the raw entry.
 */
#include "presentation/screens/medicine/NameSuggestField.h"

#include "core/Spawn.h"
#include "presentation/screens/medicine/CatalogEntry.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Space above and below the list inside the popup, counted twice in the popup height in place.
constexpr int kPad = 6;

// Name in bold on one line; under it the detail line, smaller and muted, when there is one.
class SuggestionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A selected or hovered row gets the soft fill; the name and optional detail lines are drawn
    // as one block centred in the row, each cut with an ellipsis to the row width less 14 on each
    // side.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const QRect r = option.rect;
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            p->fillRect(r, AppTheme::fill(AppTheme::soft));
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString detail = index.data(SuggestionModel::DetailRole).toString();
        const QFont nameFont = AppTheme::bodyFont(14, 700);
        const QFont detailFont = AppTheme::bodyFont(12, 500);
        const QFontMetrics nm(nameFont);
        const QFontMetrics dm(detailFont);
        const QRect text = r.adjusted(14, 0, -14, 0);
        // Name height alone, or name height plus a 2-pixel gap plus detail height when there is a
        // detail line.
        const int height = nm.height() + (detail.isEmpty() ? 0 : 2 + dm.height());
        int y = r.top() + (r.height() - height) / 2;
        p->setFont(nameFont);
        p->setPen(AppTheme::text(AppTheme::ink));
        p->drawText(QRect(text.left(), y, text.width(), nm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    nm.elidedText(name, Qt::ElideRight, text.width()));
        if (!detail.isEmpty()) {
            y += nm.height() + 2;
            p->setFont(detailFont);
            p->setPen(AppTheme::text(AppTheme::muted));
            p->drawText(QRect(text.left(), y, text.width(), dm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        dm.elidedText(detail, Qt::ElideRight, text.width()));
        }
        p->restore();
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every row has the same height, the one place uses to size the popup.
        return {200, NameSuggestField::kRowHeight};
    }
};

} // namespace

void SuggestionModel::setEntries(std::vector<Json> entries) {
    // A model reset makes views drop every old row before the new entries show.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int SuggestionModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SuggestionModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Each call parses the entry again; an entry with no text name shows an empty line.
    const CatalogEntry e = CatalogEntry::read(entry(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return e.name.value_or(QString());
    case DetailRole:
        return e.suggestionDetail();
    default:
        return {};
    }
}

NameSuggestField::NameSuggestField(QLineEdit* edit, Search search, QObject* parent)
    : QObject(parent)
    , m_edit(edit)
    , m_editAlive(edit)
    , m_search(std::move(search)) {
    // Single-shot and restarted by each edit, so a search starts only after typing has paused for
    // kPauseMs.
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    // The generation is raised before the search starts, so an answer still on its way for an
    // earlier text is dropped.
    connect(&m_pause, &QTimer::timeout, this, [this] { spawn(this, ask(m_pending, ++m_generation)); });
    connect(edit, &QLineEdit::textEdited, this, &NameSuggestField::onEdited);
    // The filter on the edit handles focus loss, the popup keys, and the edit's own moves and
    // resizes.
    edit->installEventFilter(this);
}

NameSuggestField::~NameSuggestField() {
    // The popup is a child of the window, not of this object, so it is deleted here; the guarded
    // pointer is null when the window already took it.
    delete m_popup;
}

bool NameSuggestField::isPopupShown() const {
    return m_popup && m_popup->isVisible();
}

void NameSuggestField::onEdited(const QString& text) {
    const QString wanted = text.trimmed();
    // Whatever was pending or on its way belongs to an older text.
    m_pause.stop();
    ++m_generation;
    // Too short a text (after trimming, "  pa " counts 2) clears the list and hides the popup
    // without a search.
    if (wanted.size() < kMinimumLength) {
        m_model.setEntries({});
        hidePopup();
        return;
    }
    m_pending = wanted;
    m_pause.start();
}

QCoro::Task<> NameSuggestField::ask(QString text, quint64 generation) {
    if (!m_editAlive || !m_search)
        co_return;
    // The await suspends, and this object may be destroyed before it resumes; self is checked
    // before any member is touched.
    const QPointer<NameSuggestField> self(this);
    std::vector<Json> found = co_await m_search(std::move(text));
    // The form closed, or a newer text was typed, while the answer was on its way.
    if (!self || !m_editAlive || generation != m_generation)
        co_return;
    m_model.setEntries(std::move(found));
    // An empty answer hides the popup instead of showing an empty frame.
    if (m_model.rowCount() == 0)
        hidePopup();
    else
        showPopup();
}

void NameSuggestField::showPopup() {
    // Placed in the window rather than next to the edit, so a scroll area around the form cannot
    // clip it.
    QWidget* host = m_edit->window();
    if (!m_popup) {
        m_popup = new QFrame(host);
        m_popup->setObjectName(QStringLiteral("nameSuggestions"));
        // Neither popup nor list takes focus, so clicking a row leaves focus in the edit and the
        // FocusOut handler does not hide the popup before the click lands.
        m_popup->setFocusPolicy(Qt::NoFocus);
        m_popup->setAttribute(Qt::WA_StyledBackground);
        m_popup->setStyleSheet(
            QStringLiteral("#nameSuggestions { background: palette(base); border: 1px solid "
                           "palette(mid); border-radius: 12px; }"));
        auto* shadow = new QGraphicsDropShadowEffect(m_popup);
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 6);
        shadow->setColor(QColor(11, 27, 51, 50));
        m_popup->setGraphicsEffect(shadow);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, kPad, 1, kPad);
        m_list = new QListView(m_popup);
        m_list->setObjectName(QStringLiteral("nameSuggestionList"));
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setUniformItemSizes(true);
        m_list->setMouseTracking(true);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        m_list->setItemDelegate(new SuggestionDelegate(m_list));
        m_list->setModel(&m_model);
        m_list->viewport()->setCursor(Qt::PointingHandCursor);
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
        layout->addWidget(m_list);
    } else if (m_popup->parentWidget() != host) {
        m_popup->setParent(host);
    }
    // Called on each show, so ancestors gained since the last show are watched too.
    watchAncestors();
    m_open = true;
    // The first row starts highlighted, so Enter takes it without an arrow key.
    m_list->setCurrentIndex(m_model.index(0));
    place();
}

void NameSuggestField::watchAncestors() {
    // A scroll moves the form's content widget, a new window size resizes the form: either way an
    // ancestor of the field moves or changes size. Installing again is harmless.
    for (QWidget* w = m_edit->parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        // Stops at the window, which is the popup's host and holds no further ancestor that moves
        // the field.
        if (w->isWindow())
            break;
    }
}

bool NameSuggestField::fieldInSight() const {
    if (!m_edit->isVisible())
        return false;
    QWidget* host = m_popup->parentWidget();
    // The edit's rectangle is cut down by each ancestor below the host, all in host coordinates; a
    // field scrolled out of its viewport leaves an empty rectangle.
    QRect seen(m_edit->mapTo(host, QPoint(0, 0)), m_edit->size());
    for (QWidget* w = m_edit->parentWidget(); w && w != host; w = w->parentWidget())
        seen &= QRect(w->mapTo(host, QPoint(0, 0)), w->size());
    return !seen.isEmpty();
}

void NameSuggestField::place() {
    if (!m_open || !m_popup || !m_editAlive)
        return;
    if (!fieldInSight()) {
        m_popup->hide();
        return;
    }
    QWidget* host = m_popup->parentWidget();
    // Four pixels below the edit's bottom edge and as wide as the edit.
    const QPoint at = m_edit->mapTo(host, QPoint(0, m_edit->height() + 4));
    // Three rows need 3 × kRowHeight + 2 × kPad; past kMaxHeight the list scrolls.
    const int height = qMin(kMaxHeight, m_model.rowCount() * kRowHeight + 2 * kPad);
    m_popup->setGeometry(at.x(), at.y(), m_edit->width(), height);
    m_popup->show();
    m_popup->raise();
}

void NameSuggestField::hidePopup() {
    // Clearing m_open keeps later move or resize events from showing the popup again through
    // place.
    m_open = false;
    if (m_popup)
        m_popup->hide();
}

void NameSuggestField::choose(int row) {
    // Stopping the timer and raising the generation, as onEdited does, keeps a pending or
    // in-flight search from reopening the popup; setText emits no textEdited, so no new search
    // starts either.
    if (row < 0 || row >= m_model.rowCount() || !m_editAlive)
        return;
    const Json entry = m_model.entry(row);
    m_pause.stop();
    ++m_generation;
    hidePopup();
    m_edit->setText(CatalogEntry::read(entry).name.value_or(QString()));
    Q_EMIT chosen(entry);
}

bool NameSuggestField::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // Events of the popup itself are skipped, since place moves and shows it and would run
        // again for its own events.
        if (m_open && watched != m_popup.data())
            place();
        break;
    default:
        break;
    }
    // Only the edit's own events go further; ancestors' events pass on untouched.
    if (watched != m_editAlive.data())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        hidePopup();
    } else if (event->type() == QEvent::KeyPress && isPopupShown()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rows = m_model.rowCount();
        // With no current row the first row counts as current; Down stops at the last row, Up at
        // the first.
        const int current = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : 0;
        switch (key->key()) {
        case Qt::Key_Down:
            m_list->setCurrentIndex(m_model.index(qMin(rows - 1, current + 1)));
            // Returning true consumes the key, so the edit never sees it; Enter picks a suggestion
            // rather than reaching the edit.
            return true;
        case Qt::Key_Up:
            m_list->setCurrentIndex(m_model.index(qMax(0, current - 1)));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(current);
            return true;
        case Qt::Key_Escape:
            hidePopup();
            return true;
        default:
            break;
        }
    }
    // Other keys, and every key while the popup is hidden, reach the edit as usual.
    return QObject::eventFilter(watched, event);
}
