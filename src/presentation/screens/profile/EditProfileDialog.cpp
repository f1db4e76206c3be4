/*
 * Edits the profile in a dialog whose name and e-mail fields start with the current values. Save's
 * handler closes it with the two texts as typed. ask maps a two-item answer to a ProfileUpdate and
 * any other answer to nullopt.
 */
#include "presentation/screens/profile/EditProfileDialog.h"

#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* profileFieldsBox() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* name = new LabeledField(QStringLiteral("Name"), {});
    name->setObjectName(QStringLiteral("editProfileName"));
    column->addWidget(name);
    // This hint asks on-screen keyboards for an e-mail layout.
    auto* email = new LabeledField(QStringLiteral("Email"), {}, Qt::ImhEmailCharactersOnly);
    email->setObjectName(QStringLiteral("editProfileEmail"));
    column->addWidget(email);
    return box;
}

} // namespace

// The fields are found by the object names set in profileFieldsBox; the two places must agree.
EditProfileDialog::EditProfileDialog(const QString& name, const QString& email, QWidget* parent)
    : DialogCard(QStringLiteral("Edit profile"), profileFieldsBox(), parent)
    , m_name(findChild<LabeledField*>(QStringLiteral("editProfileName")))
    , m_email(findChild<LabeledField*>(QStringLiteral("editProfileEmail"))) {
    setObjectName(QStringLiteral("editProfileDialog"));
    m_name->setText(name);
    m_email->setText(email);
    addButton(QStringLiteral("Cancel"), QVariant());
    QPushButton* save = addButton(QStringLiteral("Save"), QVariant());
    save->setObjectName(QStringLiteral("editProfileSave"));
    // Drops every handler already connected to clicked, so Save closes only through the handler
    // below.
    disconnect(save, &QPushButton::clicked, nullptr, nullptr);
    connect(save, &QPushButton::clicked, this, [this] {
        // The texts are passed on untrimmed and unchecked.
        finish(QStringList{m_name->text(), m_email->text()});
    });
    // Pressing Return in the e-mail field acts as Save.
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, save, &QPushButton::click);
    setMinimumWidth(360);
    setFocusProxy(m_name);
}

QCoro::Task<std::optional<ProfileUpdate>> EditProfileDialog::ask(QWidget* context, QString name,
                                                                 QString email) {
    Navigator* nav = Navigator::of(context);
    // Without a Navigator, no dialog is created and the answer is nullopt.
    if (!nav)
        co_return std::nullopt;
    QCoro::Task<std::optional<QStringList>> shown =
        nav->open<QStringList>({new EditProfileDialog(name, email), RouteKind::Dialog, 440});
    const std::optional<QStringList> answer = co_await std::move(shown);
    const QStringList texts = answer.value_or(QStringList());
    // Cancel, Escape or no answer leaves an empty list, which gives nullopt.
    if (texts.size() != 2)
        co_return std::nullopt;
    co_return ProfileUpdate{texts.at(0), texts.at(1)};
}
