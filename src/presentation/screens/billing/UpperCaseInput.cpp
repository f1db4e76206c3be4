#include "presentation/screens/billing/UpperCaseInput.h"

void upperCaseInput(QString& text, int& cursor) {
    Q_UNUSED(cursor);
    text = text.toUpper();
}
