#pragma once

#include "presentation/widgets/LabeledField.h"

#include <functional>

class QAction;

// The password field of a sign-in page: a labelled, obscured one-line field whose trailing eye button
// shows or hides the text ("Show password" while hidden, "Hide password" while shown). With a submit
// action, the Enter key runs it; without one, Enter does nothing.
class PasswordField : public LabeledField {
    Q_OBJECT
public:
    PasswordField(const QString& label, const QString& hint, Validator validator,
                  std::function<void()> onSubmit = {}, QWidget* parent = nullptr);

    [[nodiscard]] bool isTextHidden() const { return m_hidden; }
    void toggleHidden();
    [[nodiscard]] QAction* eyeAction() const { return m_eye; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateEye();

    bool m_hidden = true;
    QAction* m_eye;
};
