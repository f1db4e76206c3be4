/*
 * Stacks a caption, one editor and a hidden error label in a column. The editor is a QLineEdit for
 * one line, otherwise a QPlainTextEdit sized to maxLines, and each accessor branches on which of
 * the two pointers is set. Both editors feed the one textChanged signal; once an error shows, each
 * change runs validate again, so the message tracks the text. A notes box's length cap is kept by
 * capBoxText, as QPlainTextEdit has no maxLength of its own.
 */
#include "presentation/widgets/LabeledField.h"

#include "presentation/widgets/LiteralText.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

LabeledField::LabeledField(const QString& label, const QString& hint, Qt::InputMethodHints keyboardType,
                           int maxLines, bool enabled, QWidget* parent)
    : QWidget(parent)
    , m_labelText(label)
    // Naming its field (its buddy), the label would read an "&" (in a unit's name) as a shortcut mark.
    , m_label(new PlainLabel(LiteralText::onButton(label), AppTheme::body(AppTheme::muted, 12, 700), this))
    , m_error(new PlainLabel(QString(), AppTheme::body(AppTheme::danger, 12, 600), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    QWidget* field = nullptr;
    if (maxLines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setPlaceholderText(hint);
        m_line->setInputMethodHints(keyboardType);
        connect(m_line, &QLineEdit::textChanged, this, &LabeledField::textChanged);
        field = m_line;
    } else {
        m_box = new QPlainTextEdit(this);
        m_box->setPlaceholderText(hint);
        m_box->setInputMethodHints(keyboardType);
        // Tab moves on to the next control instead of typing a tab into the notes.
        m_box->setTabChangesFocus(true);
        const int lineHeight = m_box->fontMetrics().lineSpacing();
        // Three lines with a 20 px line spacing give 3 * 20 + 32 = 92 px.
        m_box->setFixedHeight(lineHeight * maxLines + 32);
        connect(m_box, &QPlainTextEdit::textChanged, this, [this] {
            // A cut re-enters here with the shorter text, which is announced then.
            if (!capBoxText())
                Q_EMIT textChanged(m_box->toPlainText());
        });
        field = m_box;
    }
    field->setFont(AppTheme::bodyFont(14, 600));
    field->setAccessibleName(label);
    field->setEnabled(enabled);
    m_label->setBuddy(field);
    layout->addWidget(field);
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    layout->addStretch(1); // keep label and field at the top when a grid row is taller
    // The whole widget hands its focus to the editor, so setFocus on it, or choosing it as a
    // page's focus, lands in the field.
    setFocusProxy(field);
    connect(this, &LabeledField::textChanged, this, [this] {
        // Editing only validates after an error has been shown; a field without an error stays
        // quiet until validate is called.
        if (!m_error->text().isEmpty())
            validate();
    });
}

QString LabeledField::text() const {
    return m_line ? m_line->text() : m_box->toPlainText();
}

void LabeledField::setLabel(const QString& label) {
    m_labelText = label;
    m_label->setText(LiteralText::onButton(label));
    editor()->setAccessibleName(label);
}

QString LabeledField::label() const {
    return m_labelText;
}

void LabeledField::setText(const QString& text) {
    if (m_line)
        m_line->setText(text);
    else
        m_box->setPlainText(text);
}

void LabeledField::setValidator(Validator validator) {
    m_validator = std::move(validator);
}

void LabeledField::setMaxLength(int maxLength) {
    if (m_line) {
        m_line->setMaxLength(maxLength);
        return;
    }
    m_maxLength = maxLength;
    capBoxText();
}

bool LabeledField::capBoxText() {
    const int length = static_cast<int>(m_box->toPlainText().size());
    const int excess = length - m_maxLength;
    // A negative m_maxLength means no cap.
    if (m_maxLength < 0 || excess <= 0)
        return false;
    // What was just typed or pasted ends at the cursor: that is what goes.
    QTextCursor cursor = m_box->textCursor();
    // The excess is cut just before the cursor, or from the end when the cursor sits too near the
    // start. With a cap of 10, 12 characters and the cursor at 7, positions 5 and 6 go.
    const int end = cursor.position() >= excess ? cursor.position() : length;
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Setting the cursor back leaves it where the removed text began.
    m_box->setTextCursor(cursor);
    return true;
}

void LabeledField::setObscured(bool obscured) {
    if (m_line)
        m_line->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

bool LabeledField::validate() {
    const std::optional<QString> error = m_validator ? m_validator(text()) : std::nullopt;
    showError(error.value_or(QString()));
    return !error.has_value();
}

bool LabeledField::validateAll(std::initializer_list<LabeledField*> fields) {
    bool ok = true;
    // validate is called first, so every field runs and shows its error even after one has failed.
    for (LabeledField* f : fields)
        ok = f->validate() && ok;
    return ok;
}

QString LabeledField::errorText() const {
    return m_error->text();
}

QWidget* LabeledField::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_box);
}

void LabeledField::showError(const QString& error) {
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    QWidget* field = editor();
    field->setProperty("error", error.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
    // Unpolish followed by polish makes the style apply rules keyed on the new property value.
    field->style()->unpolish(field);
    field->style()->polish(field);
}
