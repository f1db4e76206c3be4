#pragma once

#include <QWidget>

class PlainLabel;
class QLabel;
class SyncEngine;
class TapTarget;

// A small pill with the sync state (SyncTexts::describe), following every change of the engine. On a
// dark header the up-to-date green is drawn white on a white 12 % fill. Tapping it opens the sync page
// on the badge's navigator, wherever the badge is; a caller that connects openRequested answers the tap
// itself instead. Read as "Sync: " and the text.
class SyncBadge : public QWidget {
    Q_OBJECT
public:
    explicit SyncBadge(SyncEngine& engine, bool onDark = false, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QColor colour() const { return m_colour; }
    [[nodiscard]] TapTarget* target() const { return m_target; }

Q_SIGNALS:
    // The badge was tapped: the user asks for the sync page. Only for a caller that opens it its own
    // way; without a receiver the badge opens it.
    void openRequested();

private:
    void refresh();
    void onTap();

    SyncEngine& m_engine;
    bool m_onDark;
    QColor m_colour;
    QWidget* m_pill;
    QLabel* m_icon;
    PlainLabel* m_text;
    TapTarget* m_target;
};
