/*
 * Builds the review's bottom bar and keeps its two buttons' labels and enabled state in step with
 * the line count, supplier choice and saving flag passed to display. The callbacks given to the
 * constructor run when the buttons are pressed; the bar keeps no review state of its own.
 */
#include "presentation/screens/invoices/ReviewBar.h"

#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kMaxWidth = 720;
}

ReviewBar::ReviewBar(std::function<void()> startOver, std::function<void()> save, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reviewBar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(18, 12, 18, 12);
    auto* inner = new QWidget;
    inner->setMaximumWidth(kMaxWidth);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_startOver = new SecondaryButton(QStringLiteral("Start over"), std::move(startOver), std::nullopt, true);
    m_startOver->setObjectName(QStringLiteral("startOver"));
    // Start over takes two parts of the row's width, the main button three.
    row->addWidget(m_startOver, 2);
    // Reads "Add 0 items" until display is first called.
    m_save = new PrimaryButton(saveLabel(0, false, false), std::move(save), std::nullopt, true);
    m_save->setObjectName(QStringLiteral("saveReview"));
    row->addWidget(m_save, 3);
    // Stretches of 1 on each side against 1000 for the inner row let the buttons grow up to 720
    // px, after which they stay centred with the spare width split evenly.
    outer->addStretch(1);
    outer->addWidget(inner, 1000);
    outer->addStretch(1);
}

QString ReviewBar::saveLabel(int lineCount, bool withSupplier, bool saving) {
    if (saving)
        return withSupplier ? QStringLiteral("Recording…") : QStringLiteral("Adding…");
    if (withSupplier)
        return QStringLiteral("Record purchase (%1)").arg(lineCount);
    // A count of one reads "Add 1 item"; any other count gets the plural, including "Add 0 items".
    return QStringLiteral("Add %1 item%2")
        .arg(lineCount)
        .arg(lineCount == 1 ? QString() : QStringLiteral("s"));
}

void ReviewBar::display(int lineCount, bool withSupplier, bool saving) {
    m_save->setLabel(saveLabel(lineCount, withSupplier, saving));
    // The main button needs at least one line; while saving, both buttons are off.
    m_save->setEnabled(!saving && lineCount > 0);
    m_startOver->setEnabled(!saving);
}

void ReviewBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::fill(Qt::white));
    p.setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    // A one-pixel line along the top separates the bar from the list above it.
    p.drawLine(rect().topLeft(), rect().topRight());
}
