#pragma once

#include "theme/Glyph.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// The desktop dashboard's "Quick actions" panel: one clickable line per entry, a tinted square with the
// icon, the title over the subtitle, and a chevron at the end.
class QuickActions : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        Glyph icon;
        QString title;
        QString subtitle;
        std::function<void()> action;
    };

    explicit QuickActions(const QList<Entry>& entries, QWidget* parent = nullptr);
};
