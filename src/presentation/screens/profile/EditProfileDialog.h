#pragma once

#include "presentation/widgets/DialogCard.h"
#include "services/ProfileUpdate.h"

#include <QCoro/QCoroTask>

#include <optional>

class LabeledField;

// "Edit profile": the name and e-mail fields filled with the current values; "Save" closes it with
// the texts as typed, "Cancel" (or Escape) with nothing.
class EditProfileDialog : public DialogCard {
    Q_OBJECT
public:
    EditProfileDialog(const QString& name, const QString& email, QWidget* parent = nullptr);

    [[nodiscard]] static QCoro::Task<std::optional<ProfileUpdate>> ask(QWidget* context, QString name,
                                                                       QString email);

private:
    LabeledField* m_name;
    LabeledField* m_email;
};
