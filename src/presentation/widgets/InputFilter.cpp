/*
 * Makes a QValidator that never rejects input: validate and fixup both rewrite the text through
 * apply. apply drops disallowed characters, truncates, runs the transform, and moves the cursor
 * along. install makes the line edit the filter's Qt parent.
 */
#include "presentation/widgets/InputFilter.h"

#include <QLineEdit>

InputFilter::InputFilter(Allowed allowed, int maxLength, Transform transform, QObject* parent)
    : QValidator(parent)
    , m_allowed(std::move(allowed))
    , m_maxLength(maxLength)
    , m_transform(std::move(transform)) {}

InputFilter* InputFilter::install(QLineEdit* edit, Allowed allowed, int maxLength, Transform transform) {
    auto* filter = new InputFilter(std::move(allowed), maxLength, std::move(transform), edit);
    edit->setValidator(filter);
    return filter;
}

InputFilter::Allowed InputFilter::digits() {
    return [](QChar c) {
        return c >= u'0' && c <= u'9';
    };
}

InputFilter::Allowed InputFilter::digitsAnd(const QString& extra) {
    return [extra](QChar c) {
        return (c >= u'0' && c <= u'9') || extra.contains(c);
    };
}

void InputFilter::apply(QString& text, int& cursor) const {
    QString kept;
    kept.reserve(text.size());
    int newCursor = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (m_allowed && !m_allowed(text.at(i)))
            continue;
        kept.append(text.at(i));
        // Only kept characters before the old cursor advance it: "12-3" with the cursor at 3,
        // under digits(), becomes "123" with the cursor at 2.
        if (i < cursor)
            ++newCursor;
    }
    if (m_maxLength >= 0 && kept.size() > m_maxLength)
        kept.truncate(m_maxLength);
    // Truncation can leave the cursor past the end, so it is clamped before the transform sees it.
    cursor = qMin(newCursor, static_cast<int>(kept.size()));
    if (m_transform)
        m_transform(kept, cursor);
    text = kept;
    cursor = qBound(0, cursor, static_cast<int>(text.size()));
}

QValidator::State InputFilter::validate(QString& input, int& pos) const {
    // The line edit takes over a changed text and cursor whenever the answer is not Invalid.
    apply(input, pos);
    return Acceptable;
}

void InputFilter::fixup(QString& input) const {
    // fixup has no cursor, so it filters as if the cursor stood at the end of the text.
    int cursor = static_cast<int>(input.size());
    apply(input, cursor);
}
