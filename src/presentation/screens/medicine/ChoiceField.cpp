#include "presentation/screens/medicine/ChoiceField.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// The theme's style sheet hides the platform arrow; this draws the kit's rounded one in its place.
class ArrowComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QRect text =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, text.width());
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
        const int size = 20;
        const QRect r(width() - size - 10, (height() - size) / 2, size, size);
        p.drawPixmap(r, AppIcons::pixmap(Glyph::ExpandMore, AppTheme::muted, size, devicePixelRatioF()));
    }
};

} // namespace

ChoiceField::ChoiceField(const QString& label, std::function<void(const QVariant&)> onChosen, QWidget* parent)
    : QWidget(parent)
    , m_box(new ArrowComboBox(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* caption = new PlainLabel(label, AppTheme::body(AppTheme::muted, 12, 700), this);
    caption->setBuddy(m_box);
    layout->addWidget(caption);
    m_box->setAccessibleName(label);
    m_box->setFont(AppTheme::bodyFont(14, 600));
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_box->setMinimumContentsLength(6);
    m_box->view()->setTextElideMode(Qt::ElideRight);
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_box);
    layout->addStretch(1);
    connect(m_box, &QComboBox::activated, this,
            [this, onChosen = std::move(onChosen)](int index) { onChosen(m_box->itemData(index)); });
}

void ChoiceField::setItems(const QList<Item>& items, const QVariant& current) {
    const QSignalBlocker block(m_box);
    m_box->clear();
    for (const Item& item : items)
        m_box->addItem(item.text, item.value);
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
