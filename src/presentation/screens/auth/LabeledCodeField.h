#pragma once

#include "presentation/widgets/LabeledField.h"

// The "6-digit code" field of the password reset page: digits only, at most six, shown large and spaced.
// Its validator asks for exactly six characters after trimming.
class LabeledCodeField : public LabeledField {
    Q_OBJECT
public:
    static constexpr int kCodeLength = 6;

    explicit LabeledCodeField(QWidget* parent = nullptr);

    [[nodiscard]] static std::optional<QString> validateCode(const QString& text);
};
