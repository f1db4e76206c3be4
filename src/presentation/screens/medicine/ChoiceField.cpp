/*
 * Builds the caption-over-drop-down widget and passes each user pick on as the item's value.
 * setItems refills the box with its signals blocked, so only the user's own picks reach onChosen.
 */
#include "presentation/screens/medicine/ChoiceField.h"

#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

ChoiceField::ChoiceField(const QString& label, std::function<void(const QVariant&)> onChosen, QWidget* parent)
    : QWidget(parent)
    , m_box(new DropDown(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* caption = new PlainLabel(label, AppTheme::body(AppTheme::muted, 12, 700), this);
    // With the box as buddy, a mnemonic in the caption moves focus to the drop-down.
    caption->setBuddy(m_box);
    layout->addWidget(caption);
    m_box->setAccessibleName(label);
    layout->addWidget(m_box);
    layout->addStretch(1);
    // activated fires only on a user choice, not on setCurrentIndex, so onChosen never sees
    // choices made in code; the value is read at the chosen index.
    connect(m_box, &QComboBox::activated, this,
            [this, onChosen = std::move(onChosen)](int index) { onChosen(m_box->itemData(index)); });
}

void ChoiceField::setItems(const QList<Item>& items, const QVariant& current) {
    // Keeps clear and addItem from emitting index-change signals while the list is rebuilt.
    const QSignalBlocker block(m_box);
    m_box->clear();
    for (const Item& item : items)
        m_box->addItem(item.text, item.value);
    // The first item equal to `current` wins; when none matches, the selection QComboBox gave
    // while items were added is left as it is.
    for (int i = 0; i < m_box->count(); ++i) {
        if (m_box->itemData(i) == current) {
            m_box->setCurrentIndex(i);
            break;
        }
    }
}

QVariant ChoiceField::value() const {
    return m_box->currentData();
}

QStringList ChoiceField::texts() const {
    QStringList out;
    for (int i = 0; i < m_box->count(); ++i)
        out << m_box->itemText(i);
    return out;
}
