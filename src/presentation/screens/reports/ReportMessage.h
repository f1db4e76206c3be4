#pragma once

#include "theme/Glyph.h"

#include <QWidget>

#include <functional>

// A message in place of a report's figures (signed out, offline, a failure, nothing sold): a centred
// 36 px icon, the bold title, the text and, with an action label, a secondary button with a refresh
// icon under them. Its texts are set on the page, in the page's colours.
//
// Object names for tests: "messageTitle", "messageText", "messageAction".
class ReportMessage : public QWidget {
    Q_OBJECT
public:
    ReportMessage(Glyph icon, const QString& title, const QString& text, const QString& actionLabel = {},
                  std::function<void()> onAction = {}, QWidget* parent = nullptr);
};
