#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The one boundary between real-valued rupees and percentages (typed, read from a file, an invoice
// or the server) and the integers the app keeps: paise and basis points. Both are the value × 100,
// taken from the shortest decimal text that reads back as the value and rounded half away from zero
// at its third decimal. Multiplying the double instead would turn 1.005 (stored as 1.00499999...)
// into 100 rather than 101.
//
// One rule for bounds: a value that is not finite, or whose magnitude passes kLimit, converts to
// none. Callers decide what none means for them (a refused row, an error, a blank field).
class Money {
public:
    Money() = delete;

    // Ten lakh crore: far above any price or amount of a pharmacy, far below qint64's range.
    static constexpr double kLimit = 1e12;

    // Rupees in paise.
    [[nodiscard]] static std::optional<qint64> paise(double rupees);
    // A percentage in basis points.
    [[nodiscard]] static std::optional<qint64> basisPoints(double percent);

    // A typed percentage ("18", "12.5 %", "%") in basis points; none when the text is not a number
    // from 0 to 100. An empty text (after removing "%") is 0. The number is read in the C locale
    // ("12.5"), surrounding blanks (no-break spaces too) ignored.
    [[nodiscard]] static std::optional<qint64> basisPointsFromText(const QString& text);

    // The real value of two-decimal rounding by the rule above (for figures kept as rupees, such as
    // a cost per unit); a value out of bounds comes back unchanged.
    [[nodiscard]] static double roundToPaise(double rupees);
};
