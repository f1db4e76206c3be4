#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class PlainLabel;
class QLineEdit;
class QPlainTextEdit;

// A caption (12 px, bold, muted: onNavyMuted in the dark theme) above a text field, and an error line under
// it after validate(). An error once shown follows the text as it is edited, so it never stays under a value
// that is now right. One line edits through lineEdit(); maxLines above 1 gives a notes box (textEdit()).
//     auto* name = new LabeledField(tr("Medicine name"), tr("e.g. Dolo 650"));
//     name->setValidator([](const QString& t) -> std::optional<QString> {
//         if (t.trimmed().isEmpty()) return QObject::tr("Enter the name");
//         return std::nullopt; });
//     if (LabeledField::validateAll({name, batch})) ...
class LabeledField : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString&)>;

    LabeledField(const QString& label, const QString& hint, Qt::InputMethodHints keyboardType = Qt::ImhNone,
                 int maxLines = 1, bool enabled = true, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    // Changes the caption, and with it the field's accessible name.
    void setLabel(const QString& label);
    [[nodiscard]] QString label() const;
    [[nodiscard]] PlainLabel* caption() const { return m_label; }
    void setText(const QString& text);
    void setValidator(Validator validator);
    // Typing and pasting stop at `maxLength` characters (in a notes box too); no counter is shown.
    void setMaxLength(int maxLength);
    void setObscured(bool obscured);

    // Runs the validator, shows or clears its sentence; true when the text is acceptable.
    bool validate();
    // Validates every field (so each shows its error) and returns whether all passed.
    static bool validateAll(std::initializer_list<LabeledField*> fields);
    [[nodiscard]] QString errorText() const;

    [[nodiscard]] QLineEdit* lineEdit() const { return m_line; }
    [[nodiscard]] QPlainTextEdit* textEdit() const { return m_box; }
    [[nodiscard]] QWidget* editor() const;

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    void showError(const QString& error);
    // Cuts a notes box to its greatest length; true when it cut.
    bool capBoxText();

    QString m_labelText;
    PlainLabel* m_label;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_box = nullptr;
    PlainLabel* m_error;
    Validator m_validator;
    int m_maxLength = -1;
};
