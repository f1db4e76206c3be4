#include "presentation/widgets/ListFooter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWidget>

ListFooter::ListFooter(QAbstractScrollArea& list, std::function<void()> relayout)
    : QObject(&list)
    , m_list(list)
    , m_relayout(std::move(relayout)) {
    // A control of the footer that takes the keyboard's focus comes into sight, by a move of the list's own.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!m_footer || !now || !m_footer->isAncestorOf(now))
            return;
        QScrollBar* bar = m_list.verticalScrollBar();
        const int below = m_footer->geometry().bottom() + 1 - m_list.viewport()->height();
        const int above = m_footer->y();
        const QScopedValueRollback adjusting(m_adjusting, true);
        if (below > 0)
            bar->setValue(bar->value() + below);
        else if (above < 0)
            bar->setValue(bar->value() + above);
    });
}

void ListFooter::set(QWidget* footer) {
    if (m_footer == footer)
        return;
    if (m_footer)
        m_footer->removeEventFilter(this);
    m_footer = footer;
    if (footer) {
        // A new parent hides a widget: the footer keeps the state its owner gave it (shown unless it
        // was hidden on purpose).
        const bool hidden = footer->isHidden() && footer->testAttribute(Qt::WA_WState_ExplicitShowHide);
        footer->setParent(m_list.viewport());
        footer->setVisible(!hidden);
        footer->installEventFilter(this);
    }
    m_relayout();
}

int ListFooter::height() const {
    if (!m_footer || m_footer->isHidden())
        return 0;
    const int width = m_list.viewport()->width();
    return m_footer->hasHeightForWidth() ? m_footer->heightForWidth(width) : m_footer->sizeHint().height();
}

void ListFooter::place(int rowsEnd) const {
    if (m_footer)
        m_footer->setGeometry(0, rowsEnd, m_list.viewport()->width(), height());
}

void ListFooter::keepEnd(int rows, const std::function<void()>& setRange) {
    QScrollBar* bar = m_list.verticalScrollBar();
    // Rows come and go past the footer: a list that gets its first rows, or more, is not followed.
    const bool atEnd = rows == m_rows && bar->value() >= bar->maximum();
    m_rows = rows;
    const QScopedValueRollback adjusting(m_adjusting, true);
    setRange();
    if (atEnd && height() > 0)
        bar->setValue(bar->maximum());
}

bool ListFooter::isAdjusting(const QAbstractScrollArea& list) {
    const auto* footer = list.findChild<ListFooter*>(QString(), Qt::FindDirectChildrenOnly);
    return footer && footer->m_adjusting;
}

bool ListFooter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_footer) {
        switch (event->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::LayoutRequest:
            m_relayout();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
