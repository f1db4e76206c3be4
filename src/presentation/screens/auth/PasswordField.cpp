#include "presentation/screens/auth/PasswordField.h"

#include "theme/AppIcons.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>

PasswordField::PasswordField(const QString& label, const QString& hint, Validator validator,
                             std::function<void()> onSubmit, QWidget* parent)
    : LabeledField(label, hint, Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData, 1, true,
                   parent)
    , m_eye(new QAction(this)) {
    setValidator(std::move(validator));
    lineEdit()->addAction(m_eye, QLineEdit::TrailingPosition);
    connect(m_eye, &QAction::triggered, this, &PasswordField::toggleHidden);
    if (onSubmit)
        connect(lineEdit(), &QLineEdit::returnPressed, this, [fn = std::move(onSubmit)] { fn(); });
    updateEye();
}

void PasswordField::toggleHidden() {
    m_hidden = !m_hidden;
    updateEye();
}

void PasswordField::changeEvent(QEvent* event) {
    LabeledField::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateEye();
}

void PasswordField::updateEye() {
    setObscured(m_hidden);
    const QString tip = m_hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password");
    m_eye->setToolTip(tip);
    m_eye->setText(tip);
    m_eye->setIcon(AppIcons::icon(m_hidden ? Glyph::Visibility : Glyph::VisibilityOff,
                                  palette().color(QPalette::PlaceholderText), 20));
}
