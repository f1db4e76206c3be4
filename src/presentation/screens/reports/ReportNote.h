#pragma once

#include "presentation/widgets/PlainLabel.h"

// A note of the report tabs: wrapped text, 12.5 medium, line height 1.4, in the muted grey of the
// report cards unless told another colour (a note straight on the page passes the page's own).
class ReportNote : public PlainLabel {
    Q_OBJECT
public:
    explicit ReportNote(const QString& text, const QColor& color = {}, QWidget* parent = nullptr);

    [[nodiscard]] static TextStyle style(const QColor& color = {});
};
