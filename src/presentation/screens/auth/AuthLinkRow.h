#pragma once

#include <QWidget>

#include <functional>

class PlainLabel;
class QPushButton;

// The centred line under a sign-in card: a muted lead-in followed by a link, always active.
//     new AuthLinkRow(tr("New to Quillora? "), tr("Create an account"), [this] { openSignup(); });
class AuthLinkRow : public QWidget {
    Q_OBJECT
public:
    AuthLinkRow(const QString& lead, const QString& link, std::function<void()> onPressed,
                QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* link() const { return m_link; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    PlainLabel* m_lead = nullptr;
    QPushButton* m_link;
};
