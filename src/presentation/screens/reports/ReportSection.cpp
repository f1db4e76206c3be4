#include "presentation/screens/reports/ReportSection.h"

#include "core/Spawn.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "state/MedicineProvider.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

ReportSection::ReportSection(MedicineProvider& stock, const char* component, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_component(component)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&m_stock, &MedicineProvider::changed, this, &ReportSection::stockChanged);
}

void ReportSection::stockChanged() {
    if (m_running > 0) {
        m_reloadPending = true;
        return;
    }
    reload();
}

void ReportSection::reload() {
    spawn(this, runLoad());
}

QCoro::Task<> ReportSection::runLoad() {
    QPointer<ReportSection> self(this);
    const quint64 generation = ++m_generation;
    ++m_running;
    std::function<void()> apply;
    bool failed = false;
    try {
        QCoro::Task<std::function<void()>> reading = fetch();
        apply = co_await std::move(reading);
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("[%1] could not load the report:").arg(QLatin1String(m_component))
            << error.what();
        failed = true;
    } catch (...) {
        qWarning().noquote()
            << QStringLiteral("[%1] could not load the report").arg(QLatin1String(m_component));
        failed = true;
    }
    if (!self)
        co_return;
    --m_running;
    if (generation == m_generation) {
        m_failed = failed;
        if (!failed)
            apply();
        rebuildNow();
    }
    if (m_running == 0 && m_reloadPending) {
        m_reloadPending = false;
        reload();
    }
}

void ReportSection::statusLine(QVBoxLayout* column, bool hasFigures) {
    if (m_failed) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("reportFailure"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        auto* text = new PlainLabel(kLoadFailure, AppTheme::body(AppTheme::danger, 13.5, 600));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        auto* retry = new TapTarget(
            QStringLiteral("Try again"),
            [this] {
                m_failed = false;
                rebuildNow();
                reload();
            },
            new PlainLabel(QStringLiteral("Try again"), AppTheme::body(AppTheme::brand, 13.5, 700)), false,
            std::nullopt, Qt::AlignRight | Qt::AlignVCenter);
        retry->setObjectName(QStringLiteral("tryAgain"));
        row->addWidget(retry);
        column->addWidget(line);
        return;
    }
    if (hasFigures)
        return;
    auto* spinner = new ProgressRing(36, AppTheme::brand);
    spinner->setObjectName(QStringLiteral("reportSpinner"));
    column->addSpacing(40);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
}

void ReportSection::rebuildNow() {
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
    content->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

void ReportSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_scroll && AdaptiveLayout::isDesktop(this) != m_desktop)
        rebuildNow();
}

void ReportSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_scroll)
        rebuildNow();
}
