#pragma once

#include <QValidator>

#include <functional>

class QLineEdit;

// A per-character filter for a QLineEdit: every typed or pasted character outside `allowed` is dropped
// on its own (the rest of the paste stays), the text is then cut to `maxLength` characters, and an
// optional transform runs last (capitals, a slash after the month). The cursor stays where the edit
// left it, less the characters dropped before it. Install with
//     InputFilter::install(edit, InputFilter::digits(), 9);
// The line edit's own maxLength is left alone: it would cut a paste before its separators are dropped.
class InputFilter : public QValidator {
    Q_OBJECT
public:
    using Allowed = std::function<bool(QChar)>;
    // Rewrites the filtered text in place; `cursor` is its cursor position and may be moved.
    using Transform = std::function<void(QString& text, int& cursor)>;

    InputFilter(Allowed allowed, int maxLength, Transform transform = {}, QObject* parent = nullptr);

    // Makes a filter owned by `edit` and sets it as the edit's validator.
    static InputFilter* install(QLineEdit* edit, Allowed allowed, int maxLength, Transform transform = {});

    // The ASCII digits 0 to 9.
    [[nodiscard]] static Allowed digits();
    // The ASCII digits and the characters of `extra`.
    [[nodiscard]] static Allowed digitsAnd(const QString& extra);

    // The text as the filter leaves it, with the cursor moved accordingly.
    void apply(QString& text, int& cursor) const;

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    Allowed m_allowed;
    int m_maxLength;
    Transform m_transform;
};
