#pragma once

#include <QWidget>

class PlainLabel;

// The centred header of a sign-in page: the brand row (phone layout only; on the desktop the brand pane
// carries the brand), the title and the muted subtitle.
class AuthHeader : public QWidget {
    Q_OBJECT
public:
    AuthHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    [[nodiscard]] QString subtitle() const;
    void setBrandShown(bool shown);
    [[nodiscard]] bool isBrandShown() const;

private:
    QWidget* m_brand;
    PlainLabel* m_wordmark;
    PlainLabel* m_title;
    PlainLabel* m_subtitle;
};
