#pragma once

#include <QList>
#include <QWidget>

class PlainLabel;

// The head of a desktop page: the title (26, weight 800) over its subtitle, and the page's actions at the
// end, 12 px apart (a search box, the sync badge, the main button).
class DeskPageHeader : public QWidget {
    Q_OBJECT
public:
    DeskPageHeader(const QString& title, const QString& subtitle, const QList<QWidget*>& actions = {},
                   QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    PlainLabel* m_title;
    PlainLabel* m_subtitle;
};
