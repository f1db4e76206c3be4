#include "presentation/screens/reports/ReportPage.h"

#include "presentation/widgets/AdaptiveLayout.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ReportPage::ReportPage(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void ReportPage::rebuildNow() {
    m_desktop = AdaptiveLayout::isDesktop(this);
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_scroll) {
        // Deleted later: the rebuild may come from a press on a control inside the old page.
        m_scroll->hide();
        m_scroll->setParent(nullptr);
        m_scroll->deleteLater();
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("reportScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("reportContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(gutter(), m_desktop ? 24 : 16, gutter(), 24);
    column->setSpacing(12);
    buildContent(column);
    column->addStretch(1);
    m_scroll->setWidget(content);
    m_layout->addWidget(m_scroll);
    // A layout shows a widget added to a page on show only at its next turn of the event loop; until
    // then the page would be blank, for as long as the UI thread stays busy.
    if (isVisible()) {
        m_layout->activate();
        m_scroll->show();
    }
    content->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

void ReportPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_scroll && AdaptiveLayout::isDesktop(this) != m_desktop)
        rebuildNow();
}

void ReportPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_scroll)
        rebuildNow();
}
