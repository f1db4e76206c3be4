/*
 * Lays out a dialog's content as a word-wrapped title, an optional body and a right-aligned row of
 * buttons. Each added button carries its own result, and a click hands that result to finish,
 * which closes the route through the Navigator holding the card.
 */
#include "presentation/widgets/DialogCard.h"

#include "presentation/widgets/LiteralText.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DialogCard::DialogCard(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent)
    , m_buttons(new QHBoxLayout) {
    auto* layout = new QVBoxLayout(this);
    // The body row's extra right margin of 8 makes the body end 24 px from the right, matching the
    // left, while the title and buttons reach to 16.
    layout->setContentsMargins(24, 22, 16, 14);
    layout->setSpacing(14);
    auto* heading = new PlainLabel(title, {}, this);
    heading->setFont(AppTheme::display(QColor(), 20).font);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    if (body) {
        body->setParent(this);
        auto* bodyRow = new QHBoxLayout;
        bodyRow->setContentsMargins(0, 0, 8, 0);
        bodyRow->addWidget(body);
        layout->addLayout(bodyRow);
    }
    m_buttons->setSpacing(4);
    // The stretch goes in first, so buttons added later line up at the right in the order they are
    // added.
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
    setAccessibleName(title);
}

QPushButton* DialogCard::addButton(const QString& label, const QVariant& result, ButtonKind kind) {
    auto* button = new QPushButton(LiteralText::onButton(label), this);
    button->setProperty("kind", kind == Danger ? QStringLiteral("danger") : QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(label);
    connect(button, &QPushButton::clicked, this, [this, result] { finish(result); });
    m_buttons->addWidget(button);
    return button;
}

void DialogCard::setDefaultButton(QPushButton* button) {
    // The navigator focuses a page's focus proxy as the page opens.
    setFocusProxy(button);
}

void DialogCard::finish(const QVariant& result) {
    // Without a Navigator above the card nothing happens and the dialog stays open.
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, result);
}
