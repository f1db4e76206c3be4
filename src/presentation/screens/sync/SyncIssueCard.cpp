/*
 * Lays out one sync issue as a card. A title and a reason line come first, coloured by whether the
 * issue is a conflict. Conflicts that are not deletions add a "Yours" against "Now in shop"
 * comparison grid, and refused stock movements add a stock change line. A right-aligned row of
 * text buttons comes last. The callbacks passed in run straight from those buttons, and every
 * button is kept in m_buttons so setBusy can disable them all at once.
 */
#include "presentation/screens/sync/SyncIssueCard.h"

#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SyncTexts.h"
#include "theme/AppTheme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every cell wraps, so long values make a row taller instead of widening the grid.
PlainLabel* cell(const QString& text, const TextStyle& style) {
    auto* label = new PlainLabel(text, style);
    label->setWordWrap(true);
    return label;
}

} // namespace

SyncIssueCard::SyncIssueCard(const SyncIssue& issue, std::function<void()> onUseTheirs,
                             std::function<void()> onKeepMine, QWidget* parent)
    : CardSurface({}, parent) {
    setObjectName(QStringLiteral("syncIssueCard"));
    const bool conflict = issue.isConflict();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 16, 10);
    layout->setSpacing(8);

    auto* title = new PlainLabel(SyncTexts::title(issue), AppTheme::display(AppTheme::ink, 16));
    title->setObjectName(QStringLiteral("issueTitle"));
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* reason = new PlainLabel(SyncTexts::reasonLine(issue),
                                  AppTheme::body(conflict ? AppTheme::warning : AppTheme::danger, 13, 700));
    reason->setObjectName(QStringLiteral("issueReason"));
    reason->setWordWrap(true);
    layout->addWidget(reason);

    if (conflict && issue.op != QLatin1String("delete")) {
        const QList<SyncComparisonRow> rows = SyncTexts::comparisonRows(issue);
        if (!rows.isEmpty()) {
            auto* table = new QWidget;
            table->setObjectName(QStringLiteral("issueComparison"));
            auto* grid = new QGridLayout(table);
            grid->setContentsMargins(0, 4, 0, 4);
            grid->setHorizontalSpacing(16);
            grid->setVerticalSpacing(6);
            const TextStyle head = AppTheme::body(AppTheme::muted, 12, 700);
            // Row 0 is the header row; column 0 is left empty above the field labels.
            grid->addWidget(cell(QStringLiteral("Yours"), head), 0, 1);
            grid->addWidget(cell(QStringLiteral("Now in shop"), head), 0, 2);
            // Data rows start at grid row 1, under the header; the server's value is set bolder
            // (800) than the queued one (500).
            for (int i = 0; i < rows.size(); ++i) {
                grid->addWidget(cell(rows[i].label, AppTheme::body(AppTheme::muted, 13, 600)), i + 1, 0);
                grid->addWidget(cell(rows[i].yours, AppTheme::body(AppTheme::ink, 13, 500)), i + 1, 1);
                grid->addWidget(cell(rows[i].theirs, AppTheme::body(AppTheme::ink, 13, 800)), i + 1, 2);
            }
            // The 2:3:3 stretch gives the label column less room than each value column.
            grid->setColumnStretch(0, 2);
            grid->setColumnStretch(1, 3);
            grid->setColumnStretch(2, 3);
            layout->addWidget(table);
        }
    }
    // Only for a refused stock movement whose data is a non-empty object; a missing delta_units
    // key is passed as a null pointer, and SyncTexts::value decides its text.
    if (!conflict && issue.tableName == QLatin1String("stock_movements") && issue.data.is_object() &&
        !issue.data.empty()) {
        const auto it = issue.data.find("delta_units");
        const QString delta = SyncTexts::value("delta_units", it == issue.data.end() ? nullptr : &*it);
        auto* line =
            new PlainLabel(QStringLiteral("Stock change: ") + delta, AppTheme::body(AppTheme::ink, 13, 600));
        line->setObjectName(QStringLiteral("issueStockChange"));
        layout->addWidget(line);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    // Captures buttons and this by reference; it runs only inside this constructor, while both
    // exist.
    auto addButton = [&](const QString& label, const char* name, std::function<void()> action) {
        auto* button = new QPushButton(label);
        button->setObjectName(QLatin1String(name));
        button->setProperty("kind", QStringLiteral("text"));
        button->setCursor(Qt::PointingHandCursor);
        // Each button holds its moved-in action, and an empty action makes the click do nothing.
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
        buttons->addWidget(button);
        m_buttons.append(button);
    };
    if (conflict) {
        addButton(QStringLiteral("Use theirs"), "useTheirsButton", std::move(onUseTheirs));
        // When the server has deleted its copy, only "Use theirs" is offered and onKeepMine goes
        // unused.
        if (!issue.serverDeleted())
            addButton(QStringLiteral("Keep mine"), "keepMineButton", std::move(onKeepMine));
    } else {
        // Dismiss reuses onUseTheirs, so a refusal is dropped in the same way as taking the
        // server's side; onKeepMine is never connected here.
        addButton(QStringLiteral("Dismiss"), "dismissButton", std::move(onUseTheirs));
    }
    layout->addLayout(buttons);
    setAccessibleName(title->text());
}

void SyncIssueCard::setBusy(bool busy) {
    for (QPushButton* b : m_buttons)
        b->setEnabled(!busy);
}
