/*
 * Turns a free-text medicine name into comparison keys. tokens() lower-cases the name and splits
 * it into letter runs and numbers. It drops pack counts ("15s", "10x10") and "mg", and folds each
 * dosage-form spelling to one form token through formWords(). of() sorts those tokens, sets the
 * form tokens apart from the rest (the core), and records whether any form token was present.
 * matches() then compares the full and core strings of two keys.
 */
#include "domain/MedicineNameKey.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Every value here is one of the tokens isFormToken() lists, so once tokens() has folded a word,
// of() can tell form from core by the folded token alone.
const QHash<QString, QString>& formWords() {
    static const QHash<QString, QString> words = {
        {QStringLiteral("tab"), QStringLiteral("tab")},
        {QStringLiteral("tabs"), QStringLiteral("tab")},
        {QStringLiteral("tablet"), QStringLiteral("tab")},
        {QStringLiteral("tablets"), QStringLiteral("tab")},
        {QStringLiteral("cap"), QStringLiteral("cap")},
        {QStringLiteral("caps"), QStringLiteral("cap")},
        {QStringLiteral("capsule"), QStringLiteral("cap")},
        {QStringLiteral("capsules"), QStringLiteral("cap")},
        {QStringLiteral("syp"), QStringLiteral("syp")},
        {QStringLiteral("syr"), QStringLiteral("syp")},
        {QStringLiteral("syrup"), QStringLiteral("syp")},
        {QStringLiteral("susp"), QStringLiteral("susp")},
        {QStringLiteral("suspension"), QStringLiteral("susp")},
        {QStringLiteral("inj"), QStringLiteral("inj")},
        {QStringLiteral("injection"), QStringLiteral("inj")},
        {QStringLiteral("vial"), QStringLiteral("inj")},
        {QStringLiteral("amp"), QStringLiteral("inj")},
        {QStringLiteral("ampoule"), QStringLiteral("inj")},
        {QStringLiteral("oint"), QStringLiteral("oint")},
        {QStringLiteral("ointment"), QStringLiteral("oint")},
        {QStringLiteral("cream"), QStringLiteral("cream")},
        {QStringLiteral("crm"), QStringLiteral("cream")},
        {QStringLiteral("gel"), QStringLiteral("gel")},
        {QStringLiteral("drop"), QStringLiteral("drops")},
        {QStringLiteral("drops"), QStringLiteral("drops")},
        {QStringLiteral("lotion"), QStringLiteral("lotion")},
        {QStringLiteral("sachet"), QStringLiteral("sachet")},
        {QStringLiteral("sachets"), QStringLiteral("sachet")},
        {QStringLiteral("powder"), QStringLiteral("powder")},
        {QStringLiteral("pdr"), QStringLiteral("powder")},
        {QStringLiteral("sol"), QStringLiteral("sol")},
        {QStringLiteral("solution"), QStringLiteral("sol")},
    };
    return words;
}

bool isFormToken(const QString& token) {
    static const QStringList forms = {
        QStringLiteral("tab"),   QStringLiteral("cap"),    QStringLiteral("syp"),    QStringLiteral("susp"),
        QStringLiteral("inj"),   QStringLiteral("oint"),   QStringLiteral("cream"),  QStringLiteral("gel"),
        QStringLiteral("drops"), QStringLiteral("lotion"), QStringLiteral("sachet"), QStringLiteral("powder"),
        QStringLiteral("sol"),
    };
    return forms.contains(token);
}

// Only the first character is checked, which is enough because the token pattern gives numbers
// that start with a digit, such as "650" or "2.5".
bool isNumber(const QString& token) {
    return !token.isEmpty() && token.front().isDigit();
}

// Unlike isNumber, "2.5" fails here, so a multiplier such as "10x2.5" is not taken as a pack
// count.
bool isInteger(const QString& token) {
    return !token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

MedicineNameKey::MedicineNameKey(QString full, QString core, bool hasForm)
    : m_full(std::move(full))
    , m_core(std::move(core))
    , m_hasForm(hasForm) {}

QStringList MedicineNameKey::tokens(const QString& name) {
    // Letter runs or digit runs with an optional decimal part. Everything else separates tokens,
    // so "PARACETAMOL-650 TABLETS 15s" becomes paracetamol, 650, tablets, 15, s.
    static const QRegularExpression tokenPattern(QStringLiteral(R"([a-z]+|[0-9]+(?:\.[0-9]+)?)"));
    QStringList raw;
    auto it = tokenPattern.globalMatch(name.toLower());
    while (it.hasNext())
        raw.append(it.next().captured(0));

    QStringList out;
    const auto& forms = formWords();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString& token = raw.at(i);
        // A number followed by a lone "s" is a pack count: both tokens of "15s" or "15 s" are
        // dropped.
        if (isNumber(token) && i + 1 < raw.size() && raw.at(i + 1) == QLatin1String("s")) {
            ++i;
            continue;
        }
        // "10 x 10" drops all three tokens, but only when the third is a whole number; a trailing
        // "10x" keeps both of its tokens.
        if (isNumber(token) && i + 2 < raw.size() && raw.at(i + 1) == QLatin1String("x") &&
            isInteger(raw.at(i + 2))) {
            i += 2;
            continue;
        }
        if (token == QLatin1String("mg"))
            continue;
        // Unknown words pass through unchanged, so "tablets" becomes "tab" while "paracetamol"
        // stays as it is.
        out.append(forms.value(token, token));
    }
    return out;
}

MedicineNameKey MedicineNameKey::of(const QString& name) {
    QStringList all = tokens(name);
    QStringList core;
    for (const QString& token : all) {
        if (!isFormToken(token))
            core.append(token);
    }
    // Sorting makes word order irrelevant. Duplicates are kept, so "650 paracetamol tab" (from
    // "Paracetamol 650 Tab") equals the key of "PARACETAMOL-650 TABLETS 15s".
    std::sort(all.begin(), all.end());
    std::sort(core.begin(), core.end());
    // The core is everything except form tokens, so a shorter core means at least one form token
    // was present.
    const bool hasForm = core.size() < all.size();
    return MedicineNameKey(all.join(QLatin1Char(' ')), core.join(QLatin1Char(' ')), hasForm);
}

// An empty full key matches nothing, not even another empty key. "amoxicillin 500" matches
// "amoxicillin 500 cap" on their cores, but "... cap" and "... syp" do not, because both carry a
// form.
bool MedicineNameKey::matches(const MedicineNameKey& other) const {
    if (m_full.isEmpty())
        return false;
    if (m_full == other.m_full)
        return true;
    return !m_core.isEmpty() && m_core == other.m_core && !(m_hasForm && other.m_hasForm);
}
