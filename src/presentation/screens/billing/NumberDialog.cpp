/*
 * Builds a one-field prompt for a decimal value and hands its text back through the navigator. ask
 * opens the dialog as a dialog route on the context's navigator and awaits the value the route is
 * popped with. done runs the caller's validator on the trimmed text and either shows the returned
 * message under the field or pops with the text, while Cancel pops with nothing. The field's regex
 * validator only lets digits and dots be typed, so judging the shape of the number is left to the
 * caller's validator.
 */
#include "presentation/screens/billing/NumberDialog.h"

#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

NumberDialog::NumberDialog(const QString& title, const QString& initial, Validator validator, QWidget* parent)
    : QWidget(parent)
    , m_validator(std::move(validator)) {
    setObjectName(QStringLiteral("numberDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(10);
    auto* heading = new PlainLabel(title, AppTheme::display(AppTheme::ink, 18));
    layout->addWidget(heading);
    m_field = new QLineEdit(initial);
    m_field->setObjectName(QStringLiteral("numberField"));
    m_field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_field));
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setMinimumWidth(260);
    // Enter goes through the same validator check as the OK button.
    connect(m_field, &QLineEdit::returnPressed, this, &NumberDialog::done);
    layout->addWidget(m_field);
    m_error = new PlainLabel({}, AppTheme::body(AppTheme::danger, 12.5, 600));
    m_error->setObjectName(QStringLiteral("numberError"));
    m_error->hide();
    layout->addWidget(m_error);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new SecondaryButton(QStringLiteral("Cancel"), [this] {
        if (Navigator* nav = Navigator::of(this))
            nav->popRoute(this);
    });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* ok = new PrimaryButton(QStringLiteral("OK"), [this] { done(); });
    ok->setObjectName(QStringLiteral("okButton"));
    actions->addWidget(cancel);
    actions->addWidget(ok);
    layout->addLayout(actions);
}

void NumberDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Deferred by one event-loop turn so that focus and selection land after the route has
    // finished showing. The QPointer skips the call if the field is gone by then, and selectAll
    // lets a typed number replace the initial one at once.
    QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
        if (field) {
            field->setFocus();
            field->selectAll();
        }
    });
}

void NumberDialog::done() {
    const QString text = m_field->text().trimmed();
    // A returned message keeps the dialog open; only an empty optional lets the text through.
    if (const std::optional<QString> problem = m_validator(text)) {
        m_error->setText(*problem);
        m_error->show();
        return;
    }
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, text);
}

QCoro::Task<std::optional<QString>> NumberDialog::ask(QWidget* context, QString title, QString initial,
                                                      Validator validator) {
    Navigator* nav = Navigator::of(context);
    // Without a navigator nothing can be shown, so the answer is none, the same as a cancel.
    if (!nav)
        co_return std::nullopt;
    co_return co_await nav->open<QString>(
        {new NumberDialog(title, initial, std::move(validator)), RouteKind::Dialog, 420});
}
