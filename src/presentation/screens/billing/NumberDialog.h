#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class PlainLabel;
class QLineEdit;

// A small modal dialog with one number field (digits and "."), "Cancel" and "OK". OK and Enter give
// the trimmed text to the validator: none closes the dialog with the text, a sentence stays under
// the field and keeps the dialog open.
class NumberDialog : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString&)>;

    NumberDialog(const QString& title, const QString& initial, Validator validator,
                 QWidget* parent = nullptr);

    // Shows the dialog on the navigator of `context`; the accepted text, or none when cancelled.
    static QCoro::Task<std::optional<QString>> ask(QWidget* context, QString title, QString initial,
                                                   Validator validator);

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] PlainLabel* error() const { return m_error; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void done();

    Validator m_validator;
    QLineEdit* m_field;
    PlainLabel* m_error;
};
