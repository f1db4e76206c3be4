#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The content of a small dialog: a title, the body, and text buttons at the bottom right. The buttons
// close the dialog's route with their result.
//     auto* card = new DialogCard(tr("Sign out?"), new PlainLabel(tr("...")));
//     card->addButton(tr("Cancel"), false);
//     card->addButton(tr("Sign out"), true, DialogCard::Danger);
//     const bool yes = (co_await Navigator::of(this)->push({card, RouteKind::Dialog, 420})).toBool();
class DialogCard : public QWidget {
    Q_OBJECT
public:
    enum ButtonKind { Text, Danger };

    DialogCard(const QString& title, QWidget* body, QWidget* parent = nullptr);

    QPushButton* addButton(const QString& label, const QVariant& result, ButtonKind kind = Text);
    // The button the dialog opens on, focused and marked with the ring: Enter or Space presses it.
    void setDefaultButton(QPushButton* button);
    // Closes the dialog's route with `result`.
    void finish(const QVariant& result);

private:
    QHBoxLayout* m_buttons;
};
