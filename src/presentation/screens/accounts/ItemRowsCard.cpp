/*
 * Lays the rows out in a plain widget and hands it to BillingCard with zero margins. Each row's
 * own 16 by 12 padding then sets the inset, and the dividers run edge to edge.
 */
#include "presentation/screens/accounts/ItemRowsCard.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A one-pixel frame goes before every row but the first, so n rows get n − 1 dividers. Empty
// object names are skipped for the name and detail labels, but each row widget takes
// item.objectName as given.
QWidget* itemRows(const QList<ItemRowsCard::Row>& rows) {
    const auto label = [](const QString& text, const TextStyle& style, const QString& objectName) {
        auto* l = new PlainLabel(text, style);
        l->setWordWrap(true);
        if (!objectName.isEmpty())
            l->setObjectName(objectName);
        return l;
    };
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ItemRowsCard::Row& item = rows.at(i);
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
            column->addWidget(divider);
        }
        auto* row = new QWidget;
        row->setObjectName(item.objectName);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(label(item.name, AppTheme::body(AppTheme::ink, 14.5, 700), item.nameObjectName));
        for (const ItemRowsCard::Line& detail : item.lines)
            texts->addWidget(label(detail.text, detail.style, detail.objectName));
        line->addLayout(texts, 1);
        // The amount takes no stretch and sits top-aligned, so it keeps its natural width and
        // lines up with the name when the details wrap. The text column takes the rest.
        line->addWidget(new PlainLabel(item.amount, AppTheme::body(AppTheme::ink, 14.5, 700)), 0,
                        Qt::AlignTop);
        column->addWidget(row);
    }
    return inner;
}

} // namespace

ItemRowsCard::ItemRowsCard(const QList<Row>& rows, QWidget* parent)
    : BillingCard(itemRows(rows), QMargins(), parent) {}
