/*
 * Asks for a password change and returns what was typed through a coroutine. Update's handler
 * copies the three texts, empties the fields and closes with the list. ask opens the dialog
 * through the context's Navigator and turns a three-item answer into an Input, any other answer
 * into nullopt.
 */
#include "presentation/screens/profile/ChangePasswordDialog.h"

#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"

#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

LabeledField* passwordField(const QString& label, const QString& hint, const QString& name) {
    // These input-method hints tell on-screen keyboards not to show or predict the text.
    auto* field =
        new LabeledField(label, hint, Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    field->setObjectName(name);
    field->setObscured(true);
    return field;
}

QWidget* passwordFieldsBox() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        passwordField(QStringLiteral("Current password"), {}, QStringLiteral("currentPassword")));
    column->addWidget(passwordField(QStringLiteral("New password"), QStringLiteral("At least 8 characters"),
                                    QStringLiteral("newPassword")));
    column->addWidget(
        passwordField(QStringLiteral("Confirm new password"), {}, QStringLiteral("confirmPassword")));
    return box;
}

} // namespace

// The fields are found by the object names set in passwordFieldsBox, so a name changed there must
// also change here.
ChangePasswordDialog::ChangePasswordDialog(QWidget* parent)
    : DialogCard(QStringLiteral("Change password"), passwordFieldsBox(), parent)
    , m_current(findChild<LabeledField*>(QStringLiteral("currentPassword")))
    , m_next(findChild<LabeledField*>(QStringLiteral("newPassword")))
    , m_confirm(findChild<LabeledField*>(QStringLiteral("confirmPassword"))) {
    setObjectName(QStringLiteral("changePasswordDialog"));
    addButton(QStringLiteral("Cancel"), QVariant());
    QPushButton* update = addButton(QStringLiteral("Update"), QVariant());
    update->setObjectName(QStringLiteral("changePasswordUpdate"));
    // Removes every handler already on clicked, so only the handler below closes the dialog.
    disconnect(update, &QPushButton::clicked, nullptr, nullptr);
    connect(update, &QPushButton::clicked, this, [this] {
        const QStringList texts{m_current->text(), m_next->text(), m_confirm->text()};
        // The texts are copied first, so the answer still carries them after the widgets are
        // emptied.
        clearFields();
        finish(texts);
    });
    // Pressing Return in the confirmation field acts as Update.
    connect(m_confirm->lineEdit(), &QLineEdit::returnPressed, update, &QPushButton::click);
    setMinimumWidth(360);
    setFocusProxy(m_current);
}

ChangePasswordDialog::~ChangePasswordDialog() {
    // Empties the fields when the dialog is destroyed, as well as on a non-spontaneous hide.
    clearFields();
}

void ChangePasswordDialog::clearFields() {
    for (LabeledField* field : fields())
        field->setText(QString());
}

void ChangePasswordDialog::hideEvent(QHideEvent* event) {
    // A minimised window is not a closed dialog.
    if (!event->spontaneous())
        clearFields();
    DialogCard::hideEvent(event);
}

QCoro::Task<std::optional<ChangePasswordDialog::Input>> ChangePasswordDialog::ask(QWidget* context) {
    Navigator* nav = Navigator::of(context);
    if (!nav)
        co_return std::nullopt;
    QCoro::Task<std::optional<QStringList>> shown =
        nav->open<QStringList>({new ChangePasswordDialog, RouteKind::Dialog, 440});
    const std::optional<QStringList> answer = co_await std::move(shown);
    const QStringList texts = answer.value_or(QStringList());
    // Cancel, Escape or a missing answer leaves an empty list, which fails this check and gives
    // nullopt.
    if (texts.size() != 3)
        co_return std::nullopt;
    co_return Input{texts.at(0), texts.at(1), texts.at(2)};
}
