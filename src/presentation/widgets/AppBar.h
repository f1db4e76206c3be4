#pragma once

#include <QList>
#include <QWidget>

class IconButton;
class PlainLabel;

// The bar at the top of a page: a back arrow (or a close cross in a dialog) when the page can be left,
// the title (Hanken Grotesk 20, weight 800), and the page's actions at the end. The leading button asks
// the navigator for a back action, which a page may refuse (PopGuard).
class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(const QString& title, const QList<QWidget*>& actions = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    [[nodiscard]] QString title() const;
    [[nodiscard]] IconButton* leadingButton() const { return m_leading; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateLeading();

    IconButton* m_leading = nullptr;
    PlainLabel* m_title;
    QWidget* m_leadingSlot;
};
