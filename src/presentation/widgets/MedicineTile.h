#pragma once

#include "presentation/widgets/CardSurface.h"

#include <functional>
#include <optional>

class StatusPill;

// The kit's list tile: initials avatar, title, optional subtitle, a row of an optional status pill and
// stock text, and an optional right column of a value over a caption.
//     new MedicineTile({.title = p.name, .subtitle = p.brand, .pill = medicineStatusPill(status, qty),
//                       .meta = tr("%1 units").arg(qty), .value = Inr::format(mrp), .caption = tr("MRP"),
//                       .onTap = [this, id] { openProduct(id); }});
class MedicineTile : public CardSurface {
    Q_OBJECT
public:
    struct Fields {
        QString title = {};
        QString subtitle = {};                  // no line when empty
        std::optional<QString> avatarText = {}; // initialsOf(title) when absent
        StatusPill* pill = nullptr;             // the tile takes it over
        QString meta = {};
        QString value = {};
        QString caption = {};
        QColor avatarColor = QColor::fromRgba(0xFF007056);
        QColor avatarBackground = QColor::fromRgba(0xFFDDF5EE);
        QColor borderColor = QColor::fromRgba(0xFFDCE4EC);
        std::function<void()> onTap = {};
    };

    explicit MedicineTile(Fields fields, QWidget* parent = nullptr);

    [[nodiscard]] QString avatarText() const;
    [[nodiscard]] bool hasSecondRow() const { return m_hasSecondRow; }
    [[nodiscard]] bool hasRightColumn() const { return m_hasRightColumn; }

private:
    QString m_avatarText;
    bool m_hasSecondRow = false;
    bool m_hasRightColumn = false;
};
