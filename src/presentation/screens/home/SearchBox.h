#pragma once

#include "presentation/widgets/CardSurface.h"

// "Search or add medicine": looks like a search field, but is a button that opens the new-medicine form.
class SearchBox : public CardSurface {
    Q_OBJECT
public:
    explicit SearchBox(std::function<void()> onTap, QWidget* parent = nullptr);
};
