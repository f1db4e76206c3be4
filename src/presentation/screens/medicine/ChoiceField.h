#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>

class PlainLabel;
class QComboBox;

// A caption above a drop-down filling its width. Items carry a value; choosing one calls onChosen with
// it. Long item texts are cut with an ellipsis.
class ChoiceField : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString text;
        QVariant value;
    };

    ChoiceField(const QString& label, std::function<void(const QVariant&)> onChosen,
                QWidget* parent = nullptr);

    // Replaces the items and selects the one whose value equals `current` (no signal).
    void setItems(const QList<Item>& items, const QVariant& current);
    [[nodiscard]] QVariant value() const;
    [[nodiscard]] QStringList texts() const;
    [[nodiscard]] QComboBox* box() const { return m_box; }

private:
    QComboBox* m_box;
};
