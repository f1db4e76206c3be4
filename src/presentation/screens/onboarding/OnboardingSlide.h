#pragma once

#include <QWidget>

class FittedPicture;
class PlainLabel;

// One slide of the introduction: its picture, below it the title and below that the body, centred.
// On the phone layout it stands on deep navy (light text); on the desktop card, on white (ink text).
class OnboardingSlide : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString picture; // a resource path
        QString title;
        QString body;
    };

    explicit OnboardingSlide(Content content, QWidget* parent = nullptr);

    void setDesktop(bool desktop);
    [[nodiscard]] const Content& content() const { return m_content; }
    [[nodiscard]] FittedPicture* picture() const { return m_picture; }

private:
    Content m_content;
    FittedPicture* m_picture;
    PlainLabel* m_title;
    PlainLabel* m_body;
};
