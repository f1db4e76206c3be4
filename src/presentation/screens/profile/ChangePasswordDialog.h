#pragma once

#include "presentation/widgets/DialogCard.h"

#include <QCoro/QCoroTask>

#include <optional>

class LabeledField;

// "Change password": three obscured fields. "Update" closes it with the three texts as typed,
// "Cancel" (or Escape) with nothing. The fields are emptied whenever the dialog closes, so no
// password stays in a widget.
class ChangePasswordDialog : public DialogCard {
    Q_OBJECT
public:
    struct Input {
        QString current;
        QString next;
        QString confirmation;
    };

    explicit ChangePasswordDialog(QWidget* parent = nullptr);
    ~ChangePasswordDialog() override;

    [[nodiscard]] static QCoro::Task<std::optional<Input>> ask(QWidget* context);

    [[nodiscard]] QList<LabeledField*> fields() const { return {m_current, m_next, m_confirm}; }
    void clearFields();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    LabeledField* m_current;
    LabeledField* m_next;
    LabeledField* m_confirm;
};
