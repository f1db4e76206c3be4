#pragma once

#include "presentation/screens/billing/BillingCard.h"
#include "theme/TextStyle.h"

#include <QList>
#include <QString>

// The items card of the accounts documents: one row per item, thin dividers between them; each row
// has the name in bold over its lines of detail, and the amount at the right. Labels are plain text.
class ItemRowsCard : public BillingCard {
    Q_OBJECT
public:
    struct Line {
        QString text;
        TextStyle style;
        QString objectName;
    };
    struct Row {
        QString objectName;
        QString name;
        QString nameObjectName;
        QList<Line> lines;
        QString amount;
    };

    explicit ItemRowsCard(const QList<Row>& rows, QWidget* parent = nullptr);
};
